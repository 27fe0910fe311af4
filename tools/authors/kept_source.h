#pragma once
// The source of a drawn picture (a Text= value, or a RichText= HTML file with
// its images) kept in the bank's header under the variant's own section, so
// that bank-unpack gives back text to edit rather than a bitmap. The station
// reads none of these keys.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "authors/bank_source.h"
#include "storage/manual.h"

namespace kvizor::tool {

// A header value is CP1251 on one line. Text keeps every character CP1251
// holds; '%', control characters (line breaks too), blanks at either end and
// characters CP1251 lacks become %XX, one per byte of their UTF-8 form.
std::string EscapedText(std::string_view utf8);
// The UTF-8 text back, or nothing for a '%' not followed by two hex digits.
std::optional<std::string> UnescapedText(std::string_view cp1251);
std::string Base64(std::string_view bytes);
std::optional<std::string> FromBase64(std::string_view text);

struct KeptSource {
  std::string text{};       // a Text= value, UTF-8 with its \n escapes; or
  std::string rich_text{};  // a RichText= file name, with
  std::string html{};       // that file's bytes and
  std::vector<std::pair<std::string, std::string>> images{};  // each image: name, bytes
};

// The entries that keep `source` in `section`.
std::vector<HeaderEntry> KeptSourceEntries(const std::string& section, const KeptSource& source);
// Whether a header key is one of them (they are no key an author writes).
bool IsKeptSourceKey(std::string_view key);
// The source kept in a section; nothing when it keeps none. Throws Failure
// when the kept values do not decode or name a file outside the folder.
std::optional<KeptSource> KeptSourceOf(const TManual& header, const std::string& section);
}  // namespace kvizor::tool
