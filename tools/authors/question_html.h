#pragma once
// Question texts in the formats authors write them, turned into the HTML that
// the bank's rich-text pictures are drawn from.
#include <optional>
#include <string>
#include <string_view>

namespace kvizor::tool {

enum class TextFormat {
  kHtml,      // taken as it is
  kAuto,      // text with optional tags: blank lines part paragraphs, line ends break
  kMarkdown,  // paragraphs, **bold**, *italic*, `code`, list items
  kPlain,     // every character shown as it is
};

// The format a file names ("html", "moodle_auto_format" or "moodle",
// "markdown", "plain_text" or "plain"), or nothing for another name.
std::optional<TextFormat> TextFormatNamed(std::string_view name);

std::string HtmlOf(const std::string& text, TextFormat format);
// The same for a choice, drawn after its number: one paragraph loses its <p>.
std::string InlineHtmlOf(const std::string& text, TextFormat format);

// The text with every `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to);

// The text without blanks and line ends around it.
std::string Trimmed(std::string_view text);

// A decimal number with a point or a comma, blanks around it allowed.
std::optional<double> DecimalNumber(std::string_view text);

// A category's name from its path in the file: "$course$/top/Алгебра/Дроби"
// is "Алгебра/Дроби"; the top category has none.
std::string CategoryName(std::string_view path);

// A question's name from its text when the author gave none: the words
// without tags, at most 40 characters.
std::string NameFromText(const std::string& text);

}  // namespace kvizor::tool
