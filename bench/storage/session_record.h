#pragma once
// A full session record as the test window leaves it: station and bank
// data, registration, questionnaire, stage steps and 300 clip sections of
// 20 keys each.
#include "storage/manual.h"

namespace kvizor::bench {

void FillSessionRecord(TManual& manual);
// The bytes of a file in the temporary directory, unique to this process.
std::string ScratchPath(const std::string& name);

}  // namespace kvizor::bench
