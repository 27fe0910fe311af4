#pragma once
// What the fuzz targets share: scratch files of their own per process, the
// store's bytes for comparisons, its limits and its read and write calls for
// round trips, and a cheap zlib wrapping for readers of packed blocks.
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "storage/manual.h"

namespace kvizor::fuzz {

// "/tmp/NAME-PID.EXTENSION", so that parallel fuzzing jobs do not collide.
inline std::string ScratchPath(const std::string& name, const std::string& extension) {
  return "/tmp/" + name + "-" + std::to_string(::getpid()) + extension;
}

// ScratchPath as a file that is removed when the fuzzer exits.
inline std::string ScratchFile(const std::string& name, const std::string& extension) {
  static std::vector<std::string> files;
  if (files.empty()) {
    std::atexit([] {
      for (const std::string& file : files) std::remove(file.c_str());
    });
  }
  files.push_back(ScratchPath(name, extension));
  return files.back();
}

// Replaces the file's contents; false when it cannot be written.
inline bool WriteScratch(const std::string& path, const void* data, std::size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// Whether the store keeps to its callers' limits (names without '=' or
// 0x02, every key line Key=Value): only such a store writes bytes that load
// back to itself.
inline bool KeepsToLimits(const TManual& manual) {
  for (int i = 0; i < manual.SectionCount(); ++i) {
    if (manual.SectionName(i).find_first_of("=\x02") != std::string::npos) return false;
    const TFinder& keys = *manual.KeyList(i);
    for (int k = 0; k < keys.Count(); ++k) {
      if (keys.Line(k).find('=') == std::string::npos) return false;
    }
  }
  return true;
}

inline std::string Serialised(const TManual& manual) {
  TMemoryStream stream;
  manual.SaveToStream(stream);
  return stream.bytes;
}

// The store's own read and write calls agree with a loaded store that keeps
// to the limits: every Key=Value line reads back through ReadString, and
// writing every line through WriteString into an empty store builds the
// same store. A store with a section without keys, which no call writes,
// passes unchecked.
inline bool ReadsAndWritesAlike(const TManual& loaded) {
  TManual written;
  for (int i = 0; i < loaded.SectionCount(); ++i) {
    const TFinder* keys = loaded.KeyList(i);
    if (keys == nullptr || keys->Count() == 0) return true;
    for (int k = 0; k < keys->Count(); ++k) {
      const std::string& line = keys->Line(k);
      const std::size_t equals = line.find('=');
      const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
      if (loaded.ReadString(loaded.SectionName(i), key, value + "?") != value) return false;
      written.WriteString(loaded.SectionName(i), key, value);
    }
  }
  return Serialised(written) == Serialised(loaded);
}

// The bytes as a zlib stream of stored (uncompressed) blocks, which every
// inflater reads: a target that only needs a packed block to reach a reader
// gets one without building a compressor's quarter megabyte of state on
// every input. The compressor itself is fuzzed by fuzz_block_decompress.
inline std::string StoredZlib(std::string_view plain) {
  constexpr std::size_t kMaxBlock = 0xFFFF;
  std::string out = "\x78\x01";  // deflate, 32 KiB window, no dictionary
  std::size_t pos = 0;
  do {
    const std::size_t length = std::min(kMaxBlock, plain.size() - pos);
    const std::size_t inverted = ~length & 0xFFFF;
    out += static_cast<char>(pos + length == plain.size() ? 1 : 0);  // the last block?
    out += static_cast<char>(length & 0xFF);
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(inverted & 0xFF);
    out += static_cast<char>(inverted >> 8);
    out.append(plain.substr(pos, length));
    pos += length;
  } while (pos < plain.size());
  const uLong sum = adler32_z(adler32_z(0, nullptr, 0),
                              reinterpret_cast<const Bytef*>(plain.data()), plain.size());
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((sum >> shift) & 0xFF);
  return out;
}

}  // namespace kvizor::fuzz
