/*
 * Marks the response logged for a clip against its key and turns the running totals into a score.
 * ScoreClip drives it: it gets 0 or 1 from MatchAnswer, adds the totals stored for the clip before
 * and passes them to PercentScore, which may convert the percentage through ConvertScore. The
 * totals are carried from clip to clip in the log, so clips must be scored in ascending order.
 */
#include "testwindow/scoring.h"

#include "platform/cp1251.h"
#include "platform/mul_div.h"
#include "shell/master.h"

namespace kvizor {
namespace {

constexpr char kLineFeed = '\n';

// Upper case of one CP1251 byte, through its Unicode letter.
unsigned char UpperByte(unsigned char byte) {
  if (byte >= 'a' && byte <= 'z') return byte - ('a' - 'A');
  if (byte < 0x80) return byte;
  const char32_t code = UnicodeOfCp1251(byte);
  char32_t upper = code;
  if (code >= 0x430 && code <= 0x44F) {
    upper = code - 0x20;  // а..я
  } else if (code >= 0x450 && code <= 0x45F) {
    upper = code - 0x50;  // ѐ..џ, ё among them
  } else if (code == 0x491) {
    upper = 0x490;  // ґ
  }
  return Cp1251OfUnicode(upper).value_or(byte);
}

// The key with its alternatives on separate lines: "==" is a literal "=",
// any other "=" separates.
std::string KeyLines(const std::string& key) {
  // Pairs are taken from the left: "a==b=c" gives the lines "a=b" and "c", and "===" gives a "="
  // followed by a separator.
  std::string lines;
  lines.reserve(key.size());
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (key[i] != '=') {
      lines += key[i];
    } else if (i + 1 < key.size() && key[i + 1] == '=') {
      lines += '=';
      ++i;
    } else {
      lines += kLineFeed;
    }
  }
  return lines;
}

// Needs bank.Counter above 0, which PercentScore checks before calling.
std::int32_t CorrectPercent(const TBank& bank, std::int32_t mark) {
  return MulDiv(100, mark, bank.Counter);
}

}  // namespace

std::string UpperCp1251(std::string text) {
  for (char& c : text) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::string> KeyAlternatives(const std::string& key) {
  // One empty entry to begin with, so the result is never empty; "a=" gives "a" and an empty
  // alternative.
  std::vector<std::string> alternatives(1);
  for (const char c : KeyLines(key)) {
    if (c == kLineFeed) {
      alternatives.emplace_back();
    } else {
      alternatives.back() += c;
    }
  }
  return alternatives;
}

std::int32_t MatchAnswer(const std::string& key, const std::string& response) {
  // A task left blank is never right, even under a key with an empty
  // alternative that banks built before the key check may still carry.
  if (response.empty()) return 0;
  // The line feeds at both ends keep part of an alternative from matching: under the key "12=3"
  // the response "2" is not found inside "12".
  const std::string alternatives = kLineFeed + UpperCp1251(KeyLines(key)) + kLineFeed;
  const std::string wanted = kLineFeed + UpperCp1251(response) + kLineFeed;
  return alternatives.find(wanted) != std::string::npos ? 1 : 0;
}

std::int32_t ConvertScore(ScoreTable table, std::int32_t code, std::int32_t a, std::int32_t r) {
  const ScoreRow* row = FindScoreRow(table, code);
  if (row == nullptr) return r;
  // A point score of 100 or more keeps only its two low digits.
  const std::int64_t key =
      static_cast<std::int64_t>(a) * 100 + static_cast<std::uint32_t>(r) % 100u;
  // Thresholds ascend, so the index of the first one above the key is the number not above it.
  // With a = 50 and r = 7 the key is 5007.
  for (std::size_t i = 0; i < row->size(); ++i) {
    if (key < (*row)[i]) return static_cast<std::int32_t>(i);
  }
  return 100;
}

std::int32_t PercentScore(const TBank& bank, std::int32_t mark, std::int32_t points,
                          std::int32_t maximum) {
  std::int32_t score = maximum <= 0 ? 0 : MulDiv(100, points, maximum);
  if (bank.Counter <= 0) return score;
  const std::int32_t code = bank.Subject % 100;
  if (bank.Comment.find("11 кл. (абитур.)"_cp) != std::string::npos) {
    score = ConvertScore(ScoreTable::A, code, CorrectPercent(bank, mark), score);
  }
  // A bank with both marks in its comment is converted twice, the second time from the first
  // result.
  if (bank.Comment.find("(ЛУМ-2002)"_cp) != std::string::npos) {
    score = ConvertScore(ScoreTable::B, code, CorrectPercent(bank, mark), score);
  }
  return score;
}

std::int32_t ScoreClip(TManual& manual, const TBank& bank, std::int32_t clip) {
  const std::string section = ClipSection(clip);
  const std::int32_t comp =
      MatchAnswer(manual.ReadString(section, "Answer", ""), manual.ReadString(section, "Resp", ""));
  const std::int32_t weight = manual.ReadInteger(section, "Weight", 0);
  std::uint32_t points = 0;
  if (weight == 1) points = comp;
  // Param0 = 30 makes a right answer worth 70 points and a wrong one 0.
  if (weight == 2) points = (100u - manual.ReadInteger(section, "Param0", 0)) * comp;

  std::uint32_t mark = comp;
  std::uint32_t our = points;
  // After a clip is scored again, the later ones need it too, in order, since each total builds on
  // the one before.
  if (clip >= 2) {
    const std::string before = ClipSection(clip - 1);
    mark += manual.ReadInteger(before, "Mark", 0);
    our += manual.ReadInteger(before, "OurB", 0);
  }
  const auto mark_total = static_cast<std::int32_t>(mark);
  const auto our_total = static_cast<std::int32_t>(our);
  const std::int32_t ball =
      PercentScore(bank, mark_total, our_total, manual.ReadInteger(section, "MaxB", 0));
  manual.WriteInteger(section, "Comp", comp);
  manual.WriteInteger(section, "Mark", mark_total);
  manual.WriteInteger(section, "OurB", our_total);
  manual.WriteInteger(section, "Ball", ball);
  return ball;
}

}  // namespace kvizor
