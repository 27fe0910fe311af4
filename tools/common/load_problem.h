#pragma once
// Why a bank or protocol file could not be read, in the organiser's words,
// and the failures that carry it.
#include <string>

#include "storage/bank.h"
#include "storage/load_result.h"

namespace kvizor::tool {

// The reason after "Не могу открыть ...: ", lower case, without a full stop.
std::string LoadProblem(LoadResult result);

// Opens the bank as the station does; throws Failure with the reason and the
// path, or for a wrong password; a header that unpacks past the station's
// bound is named as such, not taken for a wrong password.
void OpenBank(TBank& bank, const std::string& path, const std::string& password);

}  // namespace kvizor::tool
