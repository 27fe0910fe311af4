#pragma once
// GIFT, the plain-text question format teachers write by hand: questions
// parted by blank lines, "// " comment lines, "$CATEGORY: path" lines, each
// question "::title::[format] text {answers}".
#include <string_view>
#include <vector>

#include "authors/imported_question.h"

namespace kvizor::tool {

// Every question of the UTF-8 text in file order, its place its first line.
std::vector<ImportedQuestion> ReadGift(std::string_view text);

}  // namespace kvizor::tool
