#pragma once
// What the station learns about its machine at login, each answer an integer.
#include <cstdint>
#include <string>

namespace kvizor {

// Drive types of a path's file system.
inline constexpr std::int32_t kDriveUnknown = 0;
inline constexpr std::int32_t kDriveNoRoot = 1;
inline constexpr std::int32_t kDriveRemovable = 2;
inline constexpr std::int32_t kDriveFixed = 3;
inline constexpr std::int32_t kDriveRemote = 4;
inline constexpr std::int32_t kDriveCdRom = 5;
inline constexpr std::int32_t kDriveRamDisk = 6;

class SystemProbes {
 public:
  virtual ~SystemProbes() = default;
  // The system version packed as major | minor << 8 | build << 16.
  virtual std::int32_t VersionWord() = 0;
  // Physical memory in bytes, at most the 32-bit signed range.
  virtual std::int32_t MemorySize() = 0;
  // 1 when the screen saver runs in its kiosk mode, else 0.
  virtual std::int32_t InputMode() = 0;
  // 1 when the station runs on the desktop named "QOR", else 0.
  virtual std::int32_t DesktopFlag() = 0;
  // The drive type of the file system that holds `path`.
  virtual std::int32_t DriveType(const std::string& path) = 0;
};

// The machine's own answers on Linux.
class LinuxProbes : public SystemProbes {
 public:
  std::int32_t VersionWord() override;
  std::int32_t MemorySize() override;
  std::int32_t InputMode() override;
  std::int32_t DesktopFlag() override;
  std::int32_t DriveType(const std::string& path) override;
};

// The probes in force: the Linux ones unless a test put its own in place.
SystemProbes& CurrentProbes();
void SetCurrentProbes(SystemProbes* probes);

// Helpers of the Linux probes, apart for testing.
// "6.1.0-18-amd64" packs as 6 | 1 << 8 | 0 << 16.
std::int32_t PackKernelVersion(const std::string& release);
// The drive type of a file system by its statfs magic, or -1 for a local
// disk whose removability decides.
std::int32_t DriveTypeOfMagic(std::int64_t magic);

}  // namespace kvizor
