#pragma once
// What the station's answer controls can produce, so that a bank never asks
// for an answer the examinee cannot give.
#include <optional>
#include <string>

namespace kvizor::tool {

// Why the answer key (CP1251, alternatives separated by "=") cannot be given
// with answer kind `sort_id` and type bits `type_id`, or nothing when it can.
// Choice kinds need one button number (single) or ascending numbers
// (several) within the buttons shown; typed text only the characters the
// field admits. An empty key, or an empty alternative of a typed answer, is
// refused: a blank response is never right.
std::optional<std::string> AnswerProblem(const std::string& key, int sort_id, int type_id);

}  // namespace kvizor::tool
