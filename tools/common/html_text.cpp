/*
 * Escapes text in a single pass, so the ampersands of entities it has just written are not escaped
 * again; apostrophes stay as they are.
 */
#include "common/html_text.h"

namespace kvizor::tool {

std::string HtmlEscape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace kvizor::tool
