#pragma once
// An appeal written out: for the commission to read (text), for programs
// (JSON) and as a page to print and sign (HTML).
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "appeal/appeal_record.h"

namespace kvizor::tool {

std::string AppealText(const Appeal& appeal);

// One object with the session (station, participant, name, subject), a
// row per position, the result with its points, maximum and times,
// "extra_minutes" when extra time was granted, "scored_otherwise_today"
// with the positions whose stored correctness today's scoring would not
// give, "events" with the record's log of the session when it keeps one.
std::string AppealJson(const Appeal& appeal);

// Variant pictures as data: URIs by (task, variant); a missing one shows
// why in `picture_problems`.
struct AppealPictures {
  std::map<std::pair<int, int>, std::string> uris;
  std::map<std::pair<int, int>, std::string> problems;
};

std::string AppealHtml(const Appeal& appeal, const AppealPictures& pictures);

// The parts both forms share, in the commission's words.
std::string SessionTitle(const Appeal& appeal);  // "Сеанс 001-002"
std::string ResponseText(const AppealRow& row);  // "—" for no answer
std::string SecondsText(std::int64_t ms);        // "12.5"
std::string DurationText(std::int64_t ms);       // "12 мин. 30 с."
inline constexpr char kOffRuleNotice[] = "Вариант не тот, что даёт правило станции, на позициях: ";
inline constexpr char kKeyNotice[] = "Ключ в протоколе не тот, что в банке, на позициях: ";
// What the commission must look at first, each naming its positions
// ("…, на позициях: 3, 7"); empty when all is in order.
std::vector<std::string> AppealNotices(const Appeal& appeal);
// What is wrong with a row: a variant off the rule, a scoring today's rule
// would not give, a key the bank gives otherwise.
std::vector<std::string> RowNotes(const AppealRow& row);

using Lines = std::vector<std::pair<std::string, std::string>>;
// What each column means and where it comes from in the record.
Lines AppealLegend(bool replayed);
// The result window's four lines as it showed them ("" when not shown).
Lines ResultWindowLines(const AppealScore& score);
// How the score came about, step by step.
std::vector<std::string> ScoreWorking(const AppealScore& score);

}  // namespace kvizor::tool
