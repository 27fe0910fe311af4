#pragma once
// What the fuzz targets share: a scratch folder of their own per process for
// the checker that looks for picture files, and the store's bytes for
// comparisons.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "storage/manual.h"

namespace kvizor::fuzz {

// "/tmp/NAME-PID.EXTENSION", so that parallel fuzzing jobs do not collide.
inline std::string ScratchPath(const std::string& name, const std::string& extension) {
  return "/tmp/" + name + "-" + std::to_string(::getpid()) + extension;
}

// Replaces the file's contents; false when it cannot be written.
inline bool WriteScratch(const std::string& path, const void* data, std::size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

inline std::string Serialised(const TManual& manual) {
  TMemoryStream stream;
  manual.SaveToStream(stream);
  return stream.bytes;
}

}  // namespace kvizor::fuzz
