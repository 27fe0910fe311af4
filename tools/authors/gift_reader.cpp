/*
 * Turns GIFT text into a list of imported questions. The text is cut into blocks at blank lines
 * and category lines; each block is split into title, format tag, wording and the answers in
 * braces, and the shape of those answers decides the question's kind. A question that cannot be
 * used stays in the list with the reason in its unsupported field, so one bad block does not stop
 * the rest. Text stays escaped until it has been split, since unescaping first would turn literal
 * braces and marks into syntax.
 */
#include "authors/gift_reader.h"

#include <optional>

#include "authors/question_html.h"

namespace kvizor::tool {
namespace {

// Characters that lose a backslash before them; the backslash itself is tested separately.
constexpr std::string_view kSpecial = "~=#{}:";

// The position of the first `c` not escaped with a backslash, from `from`.
std::size_t FindUnescaped(std::string_view text, char c, std::size_t from = 0) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '\\') {
      // Steps over the escaped character too, so in "\\=" the pair is skipped and the "=" is
      // found.
      ++i;
    } else if (text[i] == c) {
      return i;
    }
  }
  return std::string_view::npos;
}

// Pairs it does not know keep their backslash, as does a lone one at the end: "a\=b\d" becomes
// "a=b\d".
std::string Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (kSpecial.find(next) != std::string_view::npos || next == '\\') {
        out += next;
        ++i;
        continue;
      }
      if (next == 'n') {
        out += '\n';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// One answer of the braces: its mark ('=' or '~', 0 for none), its weight
// when written as %n%, and its text without feedback.
struct Item {
  char mark = 0;
  std::optional<double> weight;
  std::string text;  // still escaped
};

// Splits at each unescaped '=' or '~': "=Paris ~%50%Rome#no" gives '=' with "Paris", then '~' with
// weight 0.5 and "Rome".
std::vector<Item> Items(std::string_view body) {
  std::vector<Item> items;
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.size();
    // Searching from start + 1 passes the mark that opens this item, so every turn moves forward;
    // npos, the largest value, leaves the end of the body.
    for (const char mark : {'=', '~'}) end = std::min(end, FindUnescaped(body, mark, start + 1));
    std::string_view raw = body.substr(start, end - start);
    Item item;
    if (!raw.empty() && (raw[0] == '=' || raw[0] == '~')) {
      item.mark = raw[0];
      raw.remove_prefix(1);
    }
    raw = raw.substr(0, FindUnescaped(raw, '#'));  // feedback
    const std::string text = Trimmed(raw);
    std::string_view rest = text;
    if (rest.size() > 2 && rest[0] == '%') {
      const std::size_t close = rest.find('%', 1);
      if (close != std::string_view::npos) {
        // Text between percent signs that is not a number is dropped as well, leaving the weight
        // unset for the caller's default.
        if (const auto weight = DecimalNumber(rest.substr(1, close - 1)))
          item.weight = *weight / 100.0;
        rest.remove_prefix(close + 1);
      }
    }
    item.text = Trimmed(rest);
    // Blank text before the first mark is no item, but a mark with nothing after it is kept.
    if (item.mark || !item.text.empty()) items.push_back(item);
    start = end;
  }
  return items;
}

// "value", "value:tolerance" or "low..high".
std::optional<NumberAnswer> NumberOf(const std::string& text, double fraction) {
  // The range form is stored as middle and half-width: "3..5" becomes 4 with tolerance 1, while
  // "5..3" is refused.
  const std::size_t range = text.find("..");
  if (range != std::string::npos) {
    const auto low = DecimalNumber(std::string_view(text).substr(0, range));
    const auto high = DecimalNumber(std::string_view(text).substr(range + 2));
    if (!low || !high || *high < *low) return std::nullopt;
    return NumberAnswer{(*low + *high) / 2, (*high - *low) / 2, fraction};
  }
  const std::size_t colon = FindUnescaped(text, ':');
  const auto value = DecimalNumber(std::string_view(text).substr(0, colon));
  if (!value) return std::nullopt;
  if (colon == std::string::npos) return NumberAnswer{*value, 0.0, fraction};
  const auto tolerance = DecimalNumber(std::string_view(text).substr(colon + 1));
  if (!tolerance) return std::nullopt;
  return NumberAnswer{*value, *tolerance < 0 ? -*tolerance : *tolerance, fraction};
}

void ReadNumerical(std::string_view body, ImportedQuestion& q) {
  q.kind = QuestionKind::kNumerical;
  body.remove_prefix(1);  // '#'
  std::vector<Item> items = Items(body);
  // A lone number may come without a mark, as in "{#42}".
  if (items.size() == 1 && !items[0].mark) items[0].mark = '=';
  for (const Item& item : items) {
    const auto number = NumberOf(Unescaped(item.text), item.weight.value_or(1.0));
    if (!number) {
      // One unreadable number makes the whole question unsupported, even if earlier ones were
      // already stored.
      q.kind = QuestionKind::kUnsupported;
      q.unsupported = "числовой ответ не читается: " + Unescaped(item.text);
      return;
    }
    q.numbers.push_back(*number);
  }
}

// Only these upper-case words count; feedback after '#' is cut off first, so "T#yes" is true.
std::optional<bool> Truth(const std::string& body) {
  const std::string word = Trimmed(std::string_view(body).substr(0, FindUnescaped(body, '#')));
  if (word == "T" || word == "TRUE") return true;
  if (word == "F" || word == "FALSE") return false;
  return std::nullopt;
}

void ReadAnswers(const std::string& body, TextFormat format, ImportedQuestion& q) {
  if (body.empty()) {
    q.unsupported = "эссе (развёрнутый ответ) станция не проверит";
    return;
  }
  if (body[0] == '#') return ReadNumerical(body, q);
  // Has to come before the split into items, where a bare "T" would be refused as an answer
  // without a mark.
  if (const auto truth = Truth(body)) {
    q.kind = QuestionKind::kTrueFalse;
    q.truth = *truth;
    return;
  }
  const std::vector<Item> items = Items(body);
  bool wrong_choices = false;
  for (const Item& item : items) {
    if (item.mark == '=' && item.text.find("->") != std::string::npos) {
      q.unsupported = "вопрос на сопоставление";
      return;
    }
    if (!item.mark) {
      q.unsupported = "ответы в фигурных скобках не читаются";
      return;
    }
    wrong_choices = wrong_choices || item.mark == '~';
  }
  // With '=' items alone there is nothing to choose from, so they are answers to be typed.
  if (!wrong_choices) {
    q.kind = QuestionKind::kShortAnswer;
    for (const Item& item : items)
      q.typed.push_back({Unescaped(item.text), item.weight.value_or(1.0)});
    return;
  }
  // Several right choices are written as "~" with weights and no "=".
  q.kind = QuestionKind::kChoice;
  q.single = false;
  for (const Item& item : items) {
    // A written weight wins over the mark: "~%50%a ~%50%b ~c" gives 0.5, 0.5 and 0, and with no
    // "=" the question allows several choices.
    const double fraction = item.weight.value_or(item.mark == '=' ? 1.0 : 0.0);
    q.single = q.single || item.mark == '=';
    q.choices.push_back({InlineHtmlOf(Unescaped(item.text), format), fraction});
  }
}

void ReadQuestion(const std::string& block, ImportedQuestion& q) {
  std::string_view rest = block;
  if (rest.starts_with("::")) {
    const std::size_t close = rest.find("::", 2);
    if (close != std::string_view::npos) {
      q.name = Trimmed(Unescaped(rest.substr(2, close - 2)));
      rest = rest.substr(close + 2);
    }
  }
  TextFormat format = TextFormat::kAuto;
  const std::string head = Trimmed(rest);
  if (head.starts_with("[")) {
    const std::size_t close = head.find(']');
    if (const auto named = TextFormatNamed(head.substr(1, close - 1)); named && close > 0) {
      format = *named;
      // The bracket is looked up again because head is a trimmed copy whose positions may differ
      // from those in rest. An unknown tag stays in the wording.
      rest = rest.substr(rest.find(']') + 1);
    }
  }
  // Searched in the still escaped text, so "\{" does not open the answers.
  const std::size_t open = FindUnescaped(rest, '{');
  const std::size_t close = open == std::string_view::npos ? open : FindUnescaped(rest, '}', open);
  std::string text = Trimmed(rest.substr(0, open));
  if (q.name.empty()) q.name = NameFromText(Unescaped(text));
  if (open == std::string_view::npos || close == std::string_view::npos) {
    q.html = HtmlOf(Unescaped(text), format);
    q.unsupported =
        open == std::string_view::npos ? "описание без вопроса" : "нет закрывающей фигурной скобки";
    return;
  }
  // Words after the braces make it a gap to fill: the braces become a blank.
  const std::string after = Trimmed(rest.substr(close + 1));
  // "Capital {=Paris} of France" reads "Capital _____ of France".
  if (!after.empty()) text += " _____ " + after;
  q.html = HtmlOf(Unescaped(text), format);
  ReadAnswers(Trimmed(rest.substr(open + 1, close - open - 1)), format, q);
}

}  // namespace

std::vector<ImportedQuestion> ReadGift(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<ImportedQuestion> questions;
  std::string category, block;
  int line_number = 0, block_line = 0;
  // Closes the collected block as a question under the category in force; with nothing collected
  // it does nothing, so runs of blank lines are harmless.
  const auto finish = [&] {
    if (Trimmed(block).empty()) return;
    ImportedQuestion q;
    q.place = "строка " + std::to_string(block_line);
    q.category = category;
    ReadQuestion(block, q);
    questions.push_back(std::move(q));
    block.clear();
  };
  std::size_t start = 0;
  // The end is at most the text's size, so the last line is read without a newline and start then
  // passes the size and ends the loop.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = Trimmed(text.substr(start, end - start));
    ++line_number;
    start = end + 1;
    // A comment line is counted but does not end the block around it.
    if (line.starts_with("//")) continue;
    if (line.empty()) {
      finish();
    } else if (line.starts_with("$CATEGORY:")) {
      // The block before this line must be closed first, or it would get the new category.
      finish();
      category = CategoryName(std::string_view(line).substr(10));
    } else {
      if (block.empty()) block_line = line_number;
      block += line + "\n";
    }
  }
  // The last block may have no blank line after it.
  finish();
  return questions;
}

}  // namespace kvizor::tool
