#pragma once
// One recorded session scored again against a corrected bank: the responses
// and the variants the examinee met stay as recorded, only the keys come
// from the bank, and the station's own scoring runs over the clip log again.
// The record itself is only read.
#include <string>
#include <vector>

#include "storage/bank.h"
#include "storage/manual.h"

namespace kvizor::tool {

// What the result window shows: correct answers, points and the score.
struct SessionTotals {
  int correct = 0;
  int points = 0;
  int score = 0;
};

// A position whose response is judged otherwise now. Keys are UTF-8.
struct ChangedPosition {
  int position = 0;
  int task = 0;
  int variant = 0;
  bool was_correct = false;
  bool correct = false;
  std::string key_before, key_after;
};

// A position of an adaptive task: scored on the variant shown, though the
// corrected successes before it could have led the rule elsewhere.
struct AdaptivePosition {
  int position = 0;
  int task = 0;
  int variant = 0;       // shown
  int rule_variant = 0;  // what the rule gives with the corrected successes before it
};

struct RescoredSession {
  int host = 0, user = 0;
  std::string name;  // [Formular] Fio, UTF-8
  int maximum = 0;   // "MaxB"
  SessionTotals before, after;
  std::vector<ChangedPosition> changed;    // by position
  std::vector<AdaptivePosition> adaptive;  // by position
};

// The first way `bank` differs from the bank the record ran on in anything
// but its keys and pictures (Russian, UTF-8); empty when none. The record
// keeps the subject, the task count and the order rule of the session, and
// for every task shown its choice rule, weight and variant count and the
// variant's kind, options and worth, with the plan's maximum points up to
// each position and in all, which sums the planned worth of every task, the
// tasks a session never reached included.
std::string StructureDifference(const TManual& record, const TBank& bank);

// Scores the record again with the bank's keys. Throws Failure naming the
// first difference when the bank is not the session's bank with other keys.
RescoredSession RescoreSession(const TManual& record, const TBank& bank);

// "адаптивное: …" naming the adaptive positions and those whose variant the
// corrected scoring would have changed; empty without adaptive positions.
std::string AdaptiveNote(const RescoredSession& session);

// "2 (верно → неверно), 5 (неверно → верно)"; "нет" when none changed.
std::string ChangedList(const RescoredSession& session);

}  // namespace kvizor::tool
