#pragma once
// Every failure travels as a KvizorError that carries its finished Russian
// message (CP1251); the handler shows it exactly as raised.
#include <stdexcept>
#include <string>

namespace kvizor {

class KvizorError : public std::runtime_error {
 public:
  explicit KvizorError(std::string message_cp1251)
      : std::runtime_error(message_cp1251), message_(std::move(message_cp1251)) {}
  // The finished message in CP1251, a line feed before any detail.
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

// The message for a text and a detail: with a detail, text + "\n" + detail;
// without, the text with a full stop added unless it already ends with one.
std::string ErrorMessage(const std::string& text, const std::string& detail = {});

// Raises KvizorError with ErrorMessage(text, detail). Texts are CP1251.
[[noreturn]] void RaiseError(const std::string& text, const std::string& detail = {});
// RaiseError("Не могу " + action, detail).
[[noreturn]] void RaiseCannot(const std::string& action, const std::string& detail = {});

// The message (CP1251) for an error caught at the top: a KvizorError's own
// text, a Russian text for memory exhaustion and other failures.
std::string MessageOfCurrentException();

}  // namespace kvizor
