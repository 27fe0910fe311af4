#pragma once
// Scoring of the clip log: each clip's response against the variant's answer
// key, with running totals of correct answers, points and the score.
#include <cstdint>
#include <string>
#include <vector>

#include "storage/bank.h"
#include "storage/manual.h"
#include "testwindow/score_tables.h"

namespace kvizor {

// CP1251 text upper-cased: Latin and Cyrillic letters (ё -> Ё and the other
// Cyrillic letters of the code page included); other bytes unchanged.
std::string UpperCp1251(std::string text);

// The accepted responses a key lists: alternatives separated by "=", where
// "==" stands for a literal "=". An empty key is one empty alternative.
std::vector<std::string> KeyAlternatives(const std::string& key);

// 1 when the response equals one of the key's alternatives, else 0. The key
// lists alternatives separated by "="; "==" stands for a literal "=". Letter
// case is ignored, spaces count. An empty response is never correct, whatever
// the key.
std::int32_t MatchAnswer(const std::string& key, const std::string& response);

// Score in percent of `points` out of `maximum` (0 when maximum <= 0), then
// converted through table A when the bank's comment carries "11 кл. (абитур.)"
// and through table B when it carries "(ЛУМ-2002)". Not capped at 100.
std::int32_t PercentScore(const TBank& bank, std::int32_t mark, std::int32_t points,
                          std::int32_t maximum);

// The converted score: the number of thresholds of the code's row not above
// a * 100 + (r mod 100, unsigned); r unchanged when the table has no such row.
std::int32_t ConvertScore(ScoreTable table, std::int32_t code, std::int32_t a, std::int32_t r);

// Scores clip section `clip` (Clip_%.3d): writes "Comp", "Mark", "OurB" and
// "Ball" (totals over clips 1..clip) and returns the "Ball" written.
std::int32_t ScoreClip(TManual& manual, const TBank& bank, std::int32_t clip);

}  // namespace kvizor
