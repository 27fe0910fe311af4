#pragma once
// A section store written out for people (INI-like text) and for programs
// (JSON), converted from CP1251 to UTF-8.
#include <string>

#include "storage/manual.h"

namespace kvizor::tool {

// [Section] lines, then Key=Value lines; line feeds in values as "\n".
std::string StoreAsText(const TManual& store);
// {"Section": {"Key": "Value", ...}, ...} with every value a string.
std::string StoreAsJson(const TManual& store);

}  // namespace kvizor::tool
