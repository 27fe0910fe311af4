/*
 * Answers questions about the machine from kernel calls and sysfs, turning a failed query into a
 * plain value (0 or kDriveNoRoot) instead of an error. Callers reach the answers through
 * CurrentProbes, which prefers a substitute set by SetCurrentProbes. The drive type is settled in
 * two steps: the file system's magic first, then the removable flag of its block device.
 */
#include "platform/probes.h"

#include <strings.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysinfo.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

namespace kvizor {
namespace {

SystemProbes* g_probes = nullptr;

// 1 when the block device behind `dev` (or the disk of its partition) says
// it is removable.
bool IsRemovableDevice(dev_t dev) {
  namespace fs = std::filesystem;
  char link[64];
  std::snprintf(link, sizeof link, "/sys/dev/block/%u:%u", major(dev), minor(dev));
  std::error_code error;
  // The sysfs entry is a symlink; resolving it puts a partition's directory inside its disk's, as
  // in .../block/sda/sda1.
  const fs::path device = fs::canonical(link, error);
  if (error) return false;
  // A partition has no "removable" file of its own, so the read fails there and the parent, the
  // whole disk, answers.
  for (const fs::path& dir : {device, device.parent_path()}) {
    std::ifstream file(dir / "removable");
    int flag = 0;
    if (file >> flag) return flag == 1;
  }
  return false;
}

}  // namespace

std::int32_t PackKernelVersion(const std::string& release) {
  unsigned major_part = 0, minor_part = 0, build = 0;
  std::sscanf(release.c_str(), "%u.%u.%u", &major_part, &minor_part, &build);
  // With 15 bits for the build the sign bit stays clear, so the result is never negative. Parts
  // that sscanf did not reach stay 0.
  return static_cast<std::int32_t>((major_part & 0xFF) | (minor_part & 0xFF) << 8 |
                                   (build & 0x7FFF) << 16);
}

std::int32_t DriveTypeOfMagic(std::int64_t magic) {
  // Magics such as 0xFF534D42 have the top bit set; cutting to 32 unsigned bits matches them even
  // if they arrive sign-extended.
  switch (static_cast<std::uint32_t>(magic)) {
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
      return kDriveRamDisk;
    case 0x9660:      // iso9660
    case 0x15013346:  // udf
      return kDriveCdRom;
    case 0x6969:      // nfs
    case 0x517B:      // smb
    case 0xFF534D42:  // cifs
    case 0xFE534D42:  // smb2
    case 0x01021997:  // 9p
    case 0x00C36400:  // ceph
    case 0x5346414F:  // afs
      return kDriveRemote;
    default:
      return -1;
  }
}

std::int32_t LinuxProbes::VersionWord() {
  utsname name{};
  return uname(&name) == 0 ? PackKernelVersion(name.release) : 0;
}

std::int32_t LinuxProbes::MemorySize() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  // totalram counts units of mem_unit bytes, so the product is formed in 64 bits before it is
  // capped.
  const unsigned long long bytes =
      static_cast<unsigned long long>(info.totalram) * std::max(info.mem_unit, 1u);
  return static_cast<std::int32_t>(
      std::min<unsigned long long>(bytes, std::numeric_limits<std::int32_t>::max()));
}

// A Linux desktop has no kiosk screen-saver flag to report.
std::int32_t LinuxProbes::InputMode() {
  return 0;
}

std::int32_t LinuxProbes::DesktopFlag() {
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  return desktop && strcasecmp(desktop, "QOR") == 0 ? 1 : 0;
}

std::int32_t LinuxProbes::DriveType(const std::string& path) {
  // The directory is queried, not the file, so the file need not exist yet; a bare file name means
  // the current directory.
  const std::string dir = std::filesystem::path(path).parent_path().string();
  const std::string where = dir.empty() ? "." : dir;
  struct statfs fs_info {};
  struct stat st {};
  if (statfs(where.c_str(), &fs_info) != 0 || stat(where.c_str(), &st) != 0) return kDriveNoRoot;
  const std::int32_t type = DriveTypeOfMagic(fs_info.f_type);
  if (type >= 0) return type;
  return IsRemovableDevice(st.st_dev) ? kDriveRemovable : kDriveFixed;
}

SystemProbes& CurrentProbes() {
  static LinuxProbes linux_probes;
  return g_probes ? *g_probes : linux_probes;
}

// The pointer is not owned: the object must outlive its time in force, and nullptr brings the
// Linux probes back.
void SetCurrentProbes(SystemProbes* probes) {
  g_probes = probes;
}

}  // namespace kvizor
