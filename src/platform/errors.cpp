/*
 * Builds the finished message before throwing, so a handler needs no formatting. At the top,
 * MessageOfCurrentException turns whatever was caught into text.
 */
#include "platform/errors.h"

#include <new>

#include "platform/cp1251.h"

namespace kvizor {

std::string ErrorMessage(const std::string& text, const std::string& detail) {
  if (!detail.empty()) return text + "\n" + detail;
  if (!text.empty() && text.back() == '.') return text;
  return text + ".";
}

void RaiseError(const std::string& text, const std::string& detail) {
  throw KvizorError(ErrorMessage(text, detail));
}

void RaiseCannot(const std::string& action, const std::string& detail) {
  RaiseError("Не могу "_cp + action, detail);
}

std::string MessageOfCurrentException() {
  try {
    // Rethrows the exception being handled to sort it by type, so this must run inside a handler;
    // otherwise throw ends the program. KvizorError must be caught before std::exception, its
    // base.
    throw;
  } catch (const KvizorError& error) {
    return error.Message();
  } catch (const std::bad_alloc&) {
    return "Недостаточно памяти."_cp;
  } catch (const std::exception& error) {
    return "Внутренняя ошибка программы:\n"_cp + Cp1251FromUtf8(error.what());
  } catch (...) {
    return "Внутренняя ошибка программы."_cp;
  }
}

}  // namespace kvizor
