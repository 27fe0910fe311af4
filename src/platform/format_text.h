#pragma once
// printf-style formatting of short CP1251 texts with numbers filled in.
#include <cstdio>
#include <string>

namespace kvizor {

template <typename... Args>
std::string FormatText(const std::string& pattern, Args... args) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, pattern.c_str(), args...);
  return buffer;
}

}  // namespace kvizor
