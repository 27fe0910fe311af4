#pragma once
// Text put into an HTML page.
#include <string>

namespace kvizor::tool {

// UTF-8 text with <, >, & and " written as entities.
std::string HtmlEscape(const std::string& text);

}  // namespace kvizor::tool
