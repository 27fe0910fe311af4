/*
 * Walks a store section by section and key by key, converting names and values to UTF-8, and
 * writes them as text or JSON. Both writers split lines through SplitKeyLine; the text form
 * escapes line feeds itself, while the JSON form leaves quoting to JsonString.
 */
#include "common/store_text.h"

#include "common/cli.h"
#include "platform/cp1251.h"

namespace kvizor::tool {
namespace {

struct KeyLine {
  std::string key, value;  // UTF-8
};

KeyLine SplitKeyLine(const std::string& line) {
  // Only the first sign splits, so "a=b=c" gives key "a" and value "b=c"; a line without one
  // becomes a key with an empty value.
  const auto eq = line.find('=');
  if (eq == std::string::npos) return {Utf8FromCp1251(line), {}};
  return {Utf8FromCp1251(line.substr(0, eq)), Utf8FromCp1251(line.substr(eq + 1))};
}

std::string EscapeLineFeeds(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

}  // namespace

std::string StoreAsText(const TManual& store) {
  std::string out;
  for (int s = 0; s < store.SectionCount(); ++s) {
    if (s > 0) out += '\n';
    out += "[" + Utf8FromCp1251(store.SectionName(s)) + "]\n";
    const TFinder* keys = store.KeyList(s);
    // A section with no key list is still written, with nothing under its name.
    for (int k = 0; keys && k < keys->Count(); ++k) {
      const KeyLine line = SplitKeyLine(keys->Line(k));
      out += line.key + "=" + EscapeLineFeeds(line.value) + "\n";
    }
  }
  return out;
}

std::string StoreAsJson(const TManual& store) {
  std::string out = "{";
  for (int s = 0; s < store.SectionCount(); ++s) {
    out += s ? ",\n " : "\n ";
    out += JsonString(Utf8FromCp1251(store.SectionName(s))) + ": {";
    const TFinder* keys = store.KeyList(s);
    for (int k = 0; keys && k < keys->Count(); ++k) {
      const KeyLine line = SplitKeyLine(keys->Line(k));
      out += (k ? ", " : "") + JsonString(line.key) + ": " + JsonString(line.value);
    }
    out += "}";
  }
  // An empty store comes out as "{}" on one line.
  return out + (store.SectionCount() ? "\n}" : "}");
}

}  // namespace kvizor::tool
