#include "shell/launcher.h"

#include <ini.h>
#include <strings.h>

#include "kvizor/installation_settings.h"
#include "platform/files.h"

namespace kvizor {
namespace {

constexpr std::size_t kMaxValueLength = 255;

struct Lookup {
  const std::string& section;
  const std::string& key;
  std::string value;
  bool found = false;
};

int TakeValue(void* user, const char* section, const char* key, const char* value) {
  auto* lookup = static_cast<Lookup*>(user);
  if (!lookup->found && strcasecmp(section, lookup->section.c_str()) == 0 &&
      strcasecmp(key, lookup->key.c_str()) == 0) {
    lookup->value = std::string(value).substr(0, kMaxValueLength);
    lookup->found = true;
  }
  return 1;
}

}  // namespace

std::string TKeeper::ReadString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
  Lookup lookup{section, key, {}, false};
  if (ini_parse(path_.c_str(), TakeValue, &lookup) < 0 || !lookup.found) return fallback;
  return lookup.value;
}

std::string ReadExitPassword(const std::string& dir) {
  const TKeeper keeper(AddTrailingSeparator(dir) + "kvizor.ini");
  std::string password = keeper.ReadString("passwd", "password", settings::kDefaultExitPassword);
  if (password.empty()) password = settings::kDefaultExitPassword;
  return password;
}

bool LauncherState::TryExit(bool accepted, const std::string& typed) {
  if (accepted && typed == exit_password_) return true;
  ++exit_count_;
  return false;
}

LogoPlace NextLogoPlace(std::mt19937& random) {
  std::uniform_int_distribution<int> across(0, 215), down(0, 119);
  const int left = 9 + across(random);
  return {left, 9 + down(random)};
}

}  // namespace kvizor
