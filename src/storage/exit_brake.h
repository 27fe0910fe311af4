#pragma once
// The exam session's brake on guessing the exit password, kept on the
// station so that a crash or a restart of the station does not lift it. The
// file holds three lines of decimal numbers:
//   wrong=4          wrong passwords in a row
//   shut_at=5400123  when the current wait began, in milliseconds since the
//                    machine started
//   shut_for=60000   how long it lasts; 0 while the exit is open
// It is replaced whole, so a crash leaves the old record or the new one.
#include <cstdint>
#include <string>

#include "storage/load_result.h"

namespace kvizor {

struct ExitBrake {
  std::int32_t wrong_in_a_row = 0;
  std::uint64_t shut_at = 0;
  std::uint32_t shut_for = 0;
};

// The brake of the protocol folder `protocol_folder` (whose kvizor.ini holds
// the password it guards) under the station's state folder `state_root`:
// state_root/exit-brake/<the folder's name as for the shadow copies>. Empty
// when `state_root` is.
std::string ExitBrakePath(const std::string& state_root, const std::string& protocol_folder);

// kLoaded with `brake` filled; kMissing when there is no record yet;
// otherwise why it could not be read (kDamaged for a file that is not a
// whole record), `brake` then untouched.
LoadResult LoadExitBrake(const std::string& path, ExitBrake& brake);
// Writes the record, making its folders as needed; false on any failure.
bool SaveExitBrake(const std::string& path, const ExitBrake& brake);

}  // namespace kvizor
