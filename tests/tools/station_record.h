#pragma once
// Session records written by the station's own clip log and scoring, for the
// appeal tests: each position is presented, answered and scored as the test
// window does it, so the record carries what a real session leaves.
#include <string>

#include "storage/bank.h"
#include "storage/manual.h"
#include "support/scratch_dir.h"

namespace kvizor::testing {

// A bank folder's source, built by kvizor-tool into `name`.tst. Every
// variant picture is a PNG with a block of kBlockColour on white.
std::string BuildBank(const ScratchDir& folder, const std::string& name, const std::string& ini);
inline constexpr unsigned kBlockColour = 0xFF2A7A2A;
// Writes the PNG that the bank sources name as "block.png".
void WriteBlockPicture(const ScratchDir& folder, const std::string& name, int width, int height);

class StationRecord {
 public:
  // The record of a new session at station `host` for participant `user`,
  // with the bank's data copied in as the login does.
  StationRecord(const TBank& bank, int host, int user);

  // Presents `position` as a move of the test window does; returns its clip.
  int Show(int position);
  // Leaves the clip with `response` (UTF-8) after `ms` milliseconds on it.
  void Leave(int clip, const std::string& response, int ms = 5000);
  // Shows and leaves; returns the clip.
  int Answer(int position, const std::string& response, int ms = 5000);
  // Answers with the key of the variant shown.
  int AnswerRight(int position, int ms = 5000);
  void Mark(int clip) { store.WriteInteger(Clip(clip), "Mode", 2); }
  static std::string Clip(int clip);

  std::string Save(const ScratchDir& folder) const;

  TManual store;

 private:
  const TBank& bank_;
  int host_, user_;
};

}  // namespace kvizor::testing
