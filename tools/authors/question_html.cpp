/*
 * Turns question texts into HTML according to their format, and holds small string helpers for
 * replacing, trimming, reading decimals and making names. HtmlOf picks the path: HTML passes
 * through unchanged, while the other formats are cut into paragraphs at blank lines and then
 * either get line breaks or go line by line through the Markdown rules. Only plain text is
 * escaped, so tags written in the other formats stay tags. Nothing is kept between calls, so the
 * order of calls does not matter.
 */
#include "authors/question_html.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "common/html_text.h"

namespace kvizor::tool {
namespace {

// Lines of only spaces and tabs part paragraphs, and a carriage return before a line end is
// dropped. No paragraph comes out empty: "a\r\nb\n\n\nc" gives "a\nb" and "c".
std::vector<std::string> Paragraphs(const std::string& text) {
  std::vector<std::string> paragraphs;
  std::string current;
  std::size_t start = 0;
  while (start <= text.size()) {
    // Without the min, a last line with no newline would make end npos, and start = end + 1 would
    // wrap to 0 and loop for ever.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) {
      if (!current.empty()) paragraphs.push_back(current);
      current.clear();
    } else {
      current += (current.empty() ? "" : "\n") + line;
    }
    start = end + 1;
  }
  if (!current.empty()) paragraphs.push_back(current);
  return paragraphs;
}

// Paragraphs of lines broken where the author broke them.
std::string BrokenParagraphs(const std::string& text, bool escape) {
  std::string html;
  for (const std::string& paragraph : Paragraphs(text))
    html += "<p>" + Replaced(escape ? HtmlEscape(paragraph) : paragraph, "\n", "<br>") + "</p>";
  return html;
}

// Text between pairs of `mark` wrapped in `tag`; an unpaired mark stays.
std::string Spans(const std::string& text, const std::string& mark, const std::string& tag) {
  std::string out;
  std::size_t at = 0;
  while (true) {
    const std::size_t open = text.find(mark, at);
    const std::size_t close =
        open == std::string::npos ? std::string::npos : text.find(mark, open + mark.size());
    // An unpaired mark or an empty pair ends the search, and the rest of the line goes out as it
    // stands.
    if (close == std::string::npos || close == open + mark.size()) break;
    out += text.substr(at, open - at) + "<" + tag + ">" +
           text.substr(open + mark.size(), close - open - mark.size()) + "</" + tag + ">";
    at = close + mark.size();
  }
  return out + text.substr(at);
}

// A bullet needs its sign, a space and something after it; a number needs digits, a point and a
// space, so "12. x" is an item and "2.5" is not.
bool ListItem(const std::string& line) {
  if (line.size() > 2 && (line[0] == '-' || line[0] == '*' || line[0] == '+') && line[1] == ' ')
    return true;
  const std::size_t digits = line.find_first_not_of("0123456789");
  return digits > 0 && digits != std::string::npos && line.compare(digits, 2, ". ") == 0;
}

std::string MarkdownLine(std::string line) {
  // Any number of # before a space makes bold text: "## A" has level 2, and the text from index 3
  // is formatted on its own.
  std::size_t level = line.find_first_not_of('#');
  if (level > 0 && level != std::string::npos && line[level] == ' ')
    return "<b>" + MarkdownLine(line.substr(level + 1)) + "</b>";
  // Done before the spans, so that the asterisk of a "* " bullet cannot open an italic. Numbered
  // items keep their number.
  if (ListItem(line) && !std::isdigit(static_cast<unsigned char>(line[0])))
    line = "• " + line.substr(2);
  // Double asterisks go before single ones: in "**a** *b*" the italic search would otherwise stop
  // at the empty pair it sees in "**".
  line = Spans(line, "**", "b");
  line = Spans(line, "__", "b");
  line = Spans(line, "*", "i");
  return Spans(line, "`", "code");
}

std::string MarkdownHtml(const std::string& text) {
  std::string html;
  for (const std::string& paragraph : Paragraphs(text)) {
    std::string body;
    std::size_t start = 0;
    while (start <= paragraph.size()) {
      const std::size_t end = std::min(paragraph.find('\n', start), paragraph.size());
      // Paragraphs leaves no empty line inside a paragraph, so line[0] below has a character to
      // read.
      const std::string line = paragraph.substr(start, end - start);
      // Lines join into one paragraph unless a list item, a heading or a hard break parts them.
      const bool broken = !body.empty() && (ListItem(line) || line[0] == '#' ||
                                            (body.size() >= 2 && body.ends_with("  ")));
      body += (body.empty() ? "" : broken ? "<br>" : " ") + MarkdownLine(line);
      start = end + 1;
    }
    html += "<p>" + body + "</p>";
  }
  return html;
}

}  // namespace

std::optional<TextFormat> TextFormatNamed(std::string_view name) {
  if (name == "html") return TextFormat::kHtml;
  if (name == "moodle_auto_format" || name == "moodle") return TextFormat::kAuto;
  if (name == "markdown") return TextFormat::kMarkdown;
  if (name == "plain_text" || name == "plain") return TextFormat::kPlain;
  return std::nullopt;
}

std::string HtmlOf(const std::string& text, TextFormat format) {
  switch (format) {
    case TextFormat::kHtml:
      return text;
    case TextFormat::kAuto:
      return BrokenParagraphs(text, false);
    case TextFormat::kMarkdown:
      return MarkdownHtml(text);
    case TextFormat::kPlain:
      break;
  }
  // Plain text arrives here by its break, so the escaping path is also the fallback of the switch.
  return BrokenParagraphs(text, true);
}

std::string InlineHtmlOf(const std::string& text, TextFormat format) {
  std::string html = HtmlOf(text, format);
  // A second opening tag means several paragraphs, where cutting the outer pair would leave the
  // inner tags unbalanced. The 7 is three characters of the opening tag and four of the closing
  // one.
  if (html.starts_with("<p>") && html.ends_with("</p>") && html.find("<p>", 3) == std::string::npos)
    html = html.substr(3, html.size() - 7);
  return html;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on after the inserted text, so the replacement may itself contain what is
  // replaced. The sought text must not be empty, as an empty string is found at every position.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

std::optional<double> DecimalNumber(std::string_view text) {
  std::string number = Trimmed(text);
  // from_chars knows only the point, whatever the locale. It must also use up the whole text:
  // "1,5" gives 1.5, while "1,5,2" and "1.5x" give nothing.
  std::replace(number.begin(), number.end(), ',', '.');
  double value = 0.0;
  const char* end = number.data() + number.size();
  const auto [stop, error] = std::from_chars(number.data(), end, value);
  if (number.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::string CategoryName(std::string_view path) {
  std::string name = Trimmed(path);
  // Each prefix is tried once, in this order, so "top/" has to come after the others to be removed
  // behind them.
  for (const std::string_view prefix : {"$course$/", "$system$/", "$module$/", "$cat1$/", "top/"})
    if (name.starts_with(prefix)) name.erase(0, prefix.size());
  return name == "top" ? std::string() : name;
}

std::string NameFromText(const std::string& text) {
  constexpr std::size_t kLetters = 40;
  std::string words;
  bool in_tag = false, space = false;
  for (const char c : text) {
    if (c == '<' || c == '>') {
      in_tag = c == '<';
      // A tag counts as a blank, so words parted only by tags do not run together. The blank is
      // written just before the next character, which drops leading, trailing and repeated ones.
      space = true;
    } else if (!in_tag && std::isspace(static_cast<unsigned char>(c))) {
      space = true;
    } else if (!in_tag) {
      if (space && !words.empty()) words += ' ';
      space = false;
      words += c;
    }
  }
  // Counts UTF-8 letters by their first bytes, so the cut falls between letters: 40 letters stay
  // whole, and a 41st is replaced by the ellipsis.
  std::size_t letters = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if ((static_cast<unsigned char>(words[i]) & 0xC0) == 0x80) continue;  // inside a letter
    if (++letters > kLetters) return words.substr(0, i) + "…";
  }
  return words;
}

}  // namespace kvizor::tool
