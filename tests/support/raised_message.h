#pragma once
// The message of the error an action raises, for assertions.
#include <functional>
#include <string>

#include "platform/cp1251.h"
#include "platform/errors.h"

namespace kvizor::testing {

// The KvizorError's message in UTF-8, or "<no error>" when nothing is raised.
inline std::string RaisedMessage(const std::function<void()>& action) {
  try {
    action();
  } catch (const KvizorError& error) {
    return Utf8FromCp1251(error.Message());
  }
  return "<no error>";
}

}  // namespace kvizor::testing
