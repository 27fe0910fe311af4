#include "platform/errors.h"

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

}  // namespace kvizor
