#pragma once
// Probes with fixed answers, for tests and machines without the real ones.
// Puts itself in force while it lives.
#include <map>

#include "platform/probes.h"

namespace kvizor {

class StandInProbes final : public SystemProbes {
 public:
  StandInProbes() { SetCurrentProbes(this); }
  ~StandInProbes() override { SetCurrentProbes(nullptr); }
  std::int32_t VersionWord() override { return version; }
  std::int32_t MemorySize() override { return memory; }
  std::int32_t InputMode() override { return input_mode; }
  std::int32_t DesktopFlag() override { return desktop; }
  std::int32_t DriveType(const std::string& path) override {
    const auto it = drives.find(path);
    return it == drives.end() ? kDriveFixed : it->second;
  }

  std::int32_t version = 0x00010006, memory = 268435456, input_mode = 0, desktop = 0;
  std::map<std::string, std::int32_t> drives;  // by full path; others fixed
};

}  // namespace kvizor
