/*
 * Reads the exam-session switch from the command line and words the refusal shown for the default
 * exit password. Text from outside is converted from UTF-8 to CP1251 on entry.
 */
#include "shell/exam_session.h"

#include <string_view>

#include "kvizor/installation_settings.h"
#include "platform/cp1251.h"

namespace kvizor {

StartMode ReadStartMode(int argc, const char* const* argv) {
  StartMode mode;
  // The switch counts only as the first argument; anywhere else the station starts in its normal
  // mode.
  if (argc < 2 || std::string_view(argv[1]) != "--exam-session") return mode;
  mode.exam_session = true;
  // An empty problem text is treated as no problem.
  if (argc >= 3 && *argv[2] != '\0') mode.session_problem = Cp1251FromUtf8(argv[2]);
  return mode;
}

bool IsDefaultExitPassword(const std::string& password_cp1251) {
  return password_cp1251 == Cp1251FromUtf8(settings::kDefaultExitPassword);
}

std::string DefaultPasswordRefusal(const std::string& folder) {
  return "Действует пароль выхода по умолчанию, а его знает каждый.\n"
         "Экзамен с ним не проводится.\n\n"
         "Задайте пароль этого класса в файле kvizor.ini\n"
         "папки протоколов "_cp +
         Cp1251FromUtf8(folder) +
         ":\n\n"
         "[passwd]\n"
         "password=пароль класса\n\n"
         "Сеанс экзамена будет завершён."_cp;
}

}  // namespace kvizor
