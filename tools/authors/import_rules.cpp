/*
 * Turns an imported question into a station answer kind, a key and numbered lines, or into a
 * reason for leaving it out. The question's kind picks the function that builds a draft, and the
 * draft then goes through checks shared by all kinds: the key must fit CP1251 and the answer
 * rules, and the images found in the text and choices must be embedded. A refusal at any step
 * replaces the draft, so the caller gets either a variant or a reason. No state is kept between
 * calls. The image helpers also serve the writer, which depends on the same reading of image
 * sources.
 */
#include "authors/import_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "authors/answer_rules.h"
#include "common/cli.h"
#include "platform/cp1251.h"

namespace kvizor::tool {
namespace {

// Fractions come as percentages such as 33.33333; a hair off still counts.
constexpr double kSlack = 0.001;

// With the slack of 0.001, a fraction of 0.9995 passes and 0.99 does not.
bool FullyRight(double fraction) {
  return fraction >= 1.0 - kSlack;
}

// The type bits that show `count` buttons (2 to 5).
int OptionBits(std::size_t count) {
  switch (count) {
    case 2:
      return 1;
    case 3:
      return 2;
    case 4:
      return 4;
    // Five buttons land here; Choices has already refused counts outside 2 to 5.
    default:
      return 0;
  }
}

// A literal "=" in a key alternative is written "==".
std::string KeyAlternative(const std::string& text) {
  // "a=b" becomes "a==b", since a single "=" separates alternatives in the joined key.
  std::string out;
  for (const char c : text) out += c == '=' ? std::string("==") : std::string(1, c);
  return out;
}

// Alternatives in order, each once ("2" and "2.0" are one number).
std::string Joined(const std::vector<std::string>& alternatives) {
  // The first occurrence stays and the texts are compared exactly, so "2", "3", "2" gives "2=3".
  std::string key;
  for (std::size_t i = 0; i < alternatives.size(); ++i)
    if (std::find(alternatives.begin(), alternatives.begin() + i, alternatives[i]) ==
        alternatives.begin() + i)
      key += (key.empty() ? "" : "=") + alternatives[i];
  return key;
}

std::string Percent(double fraction) {
  return FormatNumber(fraction * 100.0, 3) + " %";
}

Decision LeftOut(std::string why) {
  return {std::nullopt, std::move(why)};
}

Decision Choices(const ImportedQuestion& q) {
  const std::size_t count = q.choices.size();
  if (count < 2 || count > 5)
    return LeftOut("вариантов ответа " + std::to_string(count) +
                   ", а станция показывает от 2 до 5 кнопок");
  BankVariant variant{q.single ? 0 : 1, OptionBits(count), {}, {}, {}};
  std::vector<std::string> right;
  double shared = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const Choice& choice = q.choices[i];
    const std::string number = std::to_string(i + 1);
    variant.lines.push_back(number + ". " + choice.html);
    // One partly right choice rejects the whole question; zero and negative fractions pass as
    // plain wrong choices.
    if (q.single && choice.fraction > kSlack && !FullyRight(choice.fraction))
      return LeftOut("вариант " + number + " верен частично (" + Percent(choice.fraction) +
                     "), а станция засчитывает ответ целиком или никак");
    if (q.single ? FullyRight(choice.fraction) : choice.fraction > kSlack) {
      right.push_back(number);
      shared += choice.fraction;
    }
  }
  if (right.empty()) return LeftOut("нет верного варианта ответа");
  if (q.single) {
    variant.answer = Joined(right);  // any of several fully right choices
    return {variant, {}};
  }
  // Three choices at 0.33333 add up to 0.99999 and pass; 0.5 with 0.25 makes 0.75 and the question
  // is left out. The margin is wider than kSlack because the rounding errors of several fractions
  // add up.
  if (std::fabs(shared - 1.0) > 0.01)
    return LeftOut("верные варианты вместе дают " + Percent(shared) + " балла, а не 100 %");
  // The digits run together in ascending order, as the loop above collected them: choices 1 and 3
  // give "13", all of them required, whereas a single-choice question gives "1=3", either one
  // accepted.
  for (const std::string& digit : right) variant.answer += digit;
  variant.warnings.push_back(
      "несколько верных вариантов: станция засчитает ответ, только если отмечены все верные "
      "и ни одного лишнего, без частичного балла");
  return {variant, {}};
}

// The key digit depends on the fixed order of the two lines, so they must be changed together.
Decision TrueFalse(const ImportedQuestion& q) {
  return {BankVariant{0, OptionBits(2), q.truth ? "1" : "2", {"1. Верно", "2. Неверно"}, {}}, {}};
}

void WarnOfPartlyRight(std::size_t dropped, BankVariant& variant) {
  if (dropped > 0)
    variant.warnings.push_back("частично верных ответов " + std::to_string(dropped) +
                               ": станция их не засчитывает");
}

Decision ShortAnswer(const ImportedQuestion& q) {
  if (q.case_sensitive)
    return LeftOut("ответ проверяется с учётом регистра букв, а станция регистр не различает");
  BankVariant variant{2, 0, {}, {}, {}};
  std::vector<std::string> right;
  std::size_t dropped = 0;
  for (const TypedAnswer& typed : q.typed) {
    if (!FullyRight(typed.fraction)) {
      // Adds one for a partly right answer and zero for a plainly wrong one, so the warning counts
      // just the answers that carried some credit.
      dropped += typed.fraction > kSlack;
      continue;
    }
    // Only fully right answers get this far. One wildcard among them leaves out the whole
    // question, while a wildcard in a partly right answer was dropped above and does no harm.
    if (typed.text.find('*') != std::string::npos)
      return LeftOut("ответ «" + typed.text + "» — шаблон со звёздочкой, его не перечислить");
    right.push_back(KeyAlternative(typed.text));
  }
  if (right.empty()) return LeftOut("нет полностью верного ответа");
  variant.answer = Joined(right);
  WarnOfPartlyRight(dropped, variant);
  return {variant, {}};
}

Decision Numerical(const ImportedQuestion& q) {
  BankVariant variant{2, 0, {}, {}, {}};
  std::vector<std::string> right;
  std::size_t dropped = 0;
  for (const NumberAnswer& number : q.numbers) {
    if (!FullyRight(number.fraction)) {
      dropped += number.fraction > kSlack;
      continue;
    }
    // One value with a tolerance leaves out the whole question, even when another accepted value
    // is exact.
    if (number.tolerance > 0.0)
      return LeftOut("числовой ответ с допуском (" + FormatNumber(number.value, 6) + " ± " +
                     FormatNumber(number.tolerance, 6) +
                     ") не перечислить: станция сравнивает ответ с перечнем");
    right.push_back(NumberAlternatives(number.value));
  }
  if (right.empty()) return LeftOut("нет полностью верного ответа");
  variant.answer = Joined(right);
  WarnOfPartlyRight(dropped, variant);
  return {variant, {}};
}

Decision ByKind(const ImportedQuestion& q) {
  switch (q.kind) {
    case QuestionKind::kChoice:
      return Choices(q);
    case QuestionKind::kTrueFalse:
      return TrueFalse(q);
    case QuestionKind::kShortAnswer:
      return ShortAnswer(q);
    case QuestionKind::kNumerical:
      return Numerical(q);
    case QuestionKind::kUnsupported:
      break;
  }
  return LeftOut(q.unsupported);
}

// The first image the variant's page shows that the file does not carry.
std::optional<std::string> ForeignImage(const ImportedQuestion& q, const BankVariant& variant) {
  std::vector<std::string> pages = variant.lines;
  pages.push_back(q.html);
  for (const std::string& page : pages)
    for (const std::string& source : ImageSources(page)) {
      // Names are compared after percent decoding, so "leaf%20one.png" finds the stored "leaf
      // one.png"; the refusal shows the source as written.
      const std::string name = EmbeddedName(source);
      if (std::none_of(q.images.begin(), q.images.end(),
                       [&](const EmbeddedImage& image) { return image.name == name; }))
        return source;
    }
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool HasTex(const std::string& html) {
  // A second "$$" has to follow the first, so a lone "$$" in the text gives no warning; an opening
  // "\(" or "\[" is enough by itself.
  const std::size_t dollars = html.find("$$");
  return (dollars != std::string::npos && html.find("$$", dollars + 2) != std::string::npos) ||
         html.find("\\(") != std::string::npos || html.find("\\[") != std::string::npos;
}

}  // namespace

std::vector<std::string> ImageSources(const std::string& html) {
  std::vector<std::string> sources;
  for (std::size_t at = html.find("<img"); at != std::string::npos;
       at = html.find("<img", at + 4)) {
    // Without a closing ">" the length comes out huge, and substr then stops at the end of the
    // text.
    const std::string tag = html.substr(at, html.find('>', at) - at);
    const std::size_t src = tag.find("src=");
    // The second condition makes sure a character follows "src=" before it is indexed below.
    if (src == std::string::npos || src + 5 > tag.size()) continue;
    const char quote = tag[src + 4];
    if (quote != '"' && quote != '\'') continue;
    const std::size_t start = src + 5;
    sources.push_back(tag.substr(start, tag.find(quote, start) - start));
  }
  return sources;
}

std::string EmbeddedName(const std::string& source) {
  constexpr std::string_view kEmbedded = "@@PLUGINFILE@@/";
  if (!source.starts_with(kEmbedded)) return {};
  std::string name;
  for (std::size_t i = kEmbedded.size(); i < source.size(); ++i) {
    // "%20" becomes 2 * 16 + 0 = 32, a space; a "%" without two hex digits after it is kept as it
    // is.
    if (source[i] == '%' && i + 2 < source.size() && HexDigit(source[i + 1]) >= 0 &&
        HexDigit(source[i + 2]) >= 0) {
      name += static_cast<char>(HexDigit(source[i + 1]) * 16 + HexDigit(source[i + 2]));
      i += 2;
    } else {
      name += source[i];
    }
  }
  return name;
}

// 0.5 gives "0.5=0,5" and 2.0 gives just "2". The pair already holds its separator, so it must not
// go through KeyAlternative, which would double the "=".
std::string NumberAlternatives(double value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  const std::string point(text, end);
  std::string comma = point;
  for (char& c : comma)
    if (c == '.') c = ',';
  return comma == point ? point : point + "=" + comma;
}

Decision Decide(const ImportedQuestion& question) {
  Decision decision = ByKind(question);
  if (!decision.variant) return decision;
  BankVariant& variant = *decision.variant;
  const auto key = TryCp1251FromUtf8(variant.answer);
  if (!key) return LeftOut("в ответе есть символы, которых нет в кодировке CP1251");
  // Without the cast, Cyrillic CP1251 bytes would be negative where char is signed and be taken
  // for control characters. A line break let through here would split the Answer= line that
  // PlanBank writes.
  for (const char c : *key)
    if (static_cast<unsigned char>(c) < 0x20) return LeftOut("в ответе управляющий символ");
  if (const auto problem = AnswerProblem(*key, variant.sort_id, variant.type_id))
    return LeftOut(*problem);
  // AddPage relies on this check when it points the image sources at the new file names.
  if (const auto source = ForeignImage(question, variant))
    return LeftOut("рисунок «" + *source + "» не вложен в файл, показать его нечем");
  bool tex = HasTex(question.html);
  for (const std::string& line : variant.lines) tex = tex || HasTex(line);
  if (tex) variant.warnings.push_back("формула в записи TeX не рисуется и показана своей записью");
  return decision;
}

}  // namespace kvizor::tool
