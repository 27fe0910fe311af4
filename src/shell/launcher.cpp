/*
 * Holds the launcher's rules apart from its window: settings from kvizor.ini, exit attempts, and
 * the small texts and positions it shows. TKeeper opens the file anew on each read, so edits take
 * effect at the next one. LauncherState compares passwords and passes wrong ones to the backoff in
 * an exam session.
 */
#include "shell/launcher.h"

#include "kvizor/installation_settings.h"
#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "platform/files.h"
#include "platform/format_text.h"
#include "storage/ini_file.h"

namespace kvizor {
namespace {

constexpr std::size_t kMaxValueLength = 255;

std::string IniPath(const std::string& dir) {
  return AddTrailingSeparator(dir) + "kvizor.ini";
}

}  // namespace

std::string TKeeper::ReadString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
  IniText text;
  if (!ReadIniFile(path_, text)) return fallback;
  const IniEntry* entry = text.Find(section, key);
  if (entry == nullptr) return fallback;
  // Files of older installations are CP1251; newer ones may be UTF-8.
  const std::string value = text.utf8 ? Cp1251FromUtf8(entry->value) : entry->value;
  // Cut after the conversion, so the limit counts CP1251 characters, one byte each, and not UTF-8
  // bytes.
  return value.substr(0, kMaxValueLength);
}

std::string ReadExitPassword(const std::string& dir) {
  const TKeeper keeper(IniPath(dir));
  const std::string fallback = Cp1251FromUtf8(settings::kDefaultExitPassword);
  std::string password = keeper.ReadString("passwd", "password", fallback);
  // The fallback passed above covers a missing key; this covers a key present with no value.
  if (password.empty()) password = fallback;
  return password;
}

void WarnOfMixedIniEncoding(const std::string& dir) {
  IniText text;
  if (!ReadIniFile(IniPath(dir), text) || text.mixed_line == 0) return;
  InfoBox(
      FormatText("В файле kvizor.ini строка %d записана не в UTF-8, а другие строки — в UTF-8.\n"
                 "Весь файл прочитан в кодировке CP1251; сохраните его в одной кодировке."_cp,
                 text.mixed_line));
}

// Outside an exam session brake_file is ignored and the backoff stays in memory.
LauncherState::LauncherState(std::string exit_password, const LauncherRules& rules)
    : exit_password_(std::move(exit_password)),
      exam_session_(rules.exam_session),
      backoff_(rules.exam_session ? ExitBackoff(rules.brake_file) : ExitBackoff()) {}

// The wait is not checked here: the caller asks ExitShut before offering the dialog.
bool LauncherState::TryExit(bool accepted, const std::string& typed) {
  if (accepted && typed == exit_password_) {
    backoff_.Reset();
    return true;
  }
  ++exit_count_;
  if (accepted && exam_session_) backoff_.CountWrong();
  return false;
}

LogoPlace NextLogoPlace(std::mt19937& random) {
  // Both bounds are inclusive, so adding 9 gives 9..224 across and 9..128 down.
  std::uniform_int_distribution<int> across(0, 215), down(0, 119);
  const int left = 9 + across(random);
  return {left, 9 + down(random)};
}

std::string WaitingSessionsText(int sessions) {
  if (sessions <= 0) return "";
  // Russian plural forms follow the last digit, except for 11 to 14: 21 takes "сеанс", 22
  // "сеанса", but 11 and 112 take "сеансов".
  const int tens = sessions % 100, units = sessions % 10;
  const char* noun = units == 1 && tens != 11                               ? "сеанс"
                     : units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? "сеанса"
                                                                            : "сеансов";
  return Cp1251FromUtf8("Ждут папку протоколов: " + std::to_string(sessions) + " " + noun);
}

}  // namespace kvizor
