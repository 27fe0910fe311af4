#pragma once
// A room of finished sessions written as the station writes them: the real
// task order, clip log, scoring and protocol writer, with simulated
// examinees of varying ability.
#include <cstdint>
#include <functional>
#include <string>

#include "storage/bank.h"
#include "storage/manual.h"

namespace kvizor::bench {

// Told the record as it stands after each step of a session that a station
// saves.
using MoveSaved = std::function<void(const TManual&)>;

// A bank of `tasks` tasks of two variants each, cycling through single
// choice, multiple choice and text answers; no pictures.
TBank SampleBank(int tasks);

// Writes `count` protocol files NNN-NNN.p into `folder` (stations of 100
// participants each). About one session in ten stops before the last task.
// The same seed gives the same files.
void WriteRoomSessions(const TBank& bank, const std::string& folder, int count, std::uint32_t seed);

// One whole session of participant `user` at station `host`, as a station
// sits it move by move: `saved` is told the record at the start, after every
// task and at the end. The same seed gives the same session.
void SitSession(const TBank& bank, int host, int user, std::uint32_t seed, const MoveSaved& saved);

}  // namespace kvizor::bench
