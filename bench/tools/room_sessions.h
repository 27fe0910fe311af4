#pragma once
// A room of finished sessions written as the station writes them: the real
// task order, clip log, scoring and protocol writer, with simulated
// examinees of varying ability.
#include <cstdint>
#include <string>

#include "storage/bank.h"

namespace kvizor::bench {

// A bank of `tasks` tasks of two variants each, cycling through single
// choice, multiple choice and text answers; no pictures.
TBank SampleBank(int tasks);

// Writes `count` protocol files NNN-NNN.p into `folder` (stations of 100
// participants each). About one session in ten stops before the last task.
// The same seed gives the same files.
void WriteRoomSessions(const TBank& bank, const std::string& folder, int count, std::uint32_t seed);

}  // namespace kvizor::bench
