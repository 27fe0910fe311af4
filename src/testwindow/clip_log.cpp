/*
 * Keeps the session's clips with the latest shown last and copies into each what the bank says of
 * its task. Present finds the task's clip, moves it to the end if needed, fills its keys and
 * scores it. "Mark" and "OurB" are treated as running totals along the log: a clip's own share is
 * its total less that of the clip before, so moving a clip away means correcting those that close
 * up.
 */
#include "testwindow/clip_log.h"

#include <string>

#include "platform/cp1251.h"
#include "platform/errors.h"
#include "platform/format_text.h"
#include "shell/master.h"
#include "testwindow/scoring.h"
#include "testwindow/task_order.h"

namespace kvizor {
namespace {

// Exchanges the whole contents of two clip sections, both of which exist.
void SwapClips(TManual& manual, std::int32_t first, std::int32_t second) {
  int a = 0;
  int b = 0;
  if (!manual.Search(ClipSection(first), a) || !manual.Search(ClipSection(second), b)) return;
  // Lifts out the first list, trades it for the second section's and puts that one in the first,
  // so ownership moves and no key is copied.
  std::unique_ptr<TFinder> keys = manual.SetKeyList(a, nullptr);
  keys = manual.SetKeyList(b, std::move(keys));
  manual.SetKeyList(a, std::move(keys));
}

void Subtract(TManual& manual, const std::string& section, const char* key, std::int32_t delta) {
  const auto value = static_cast<std::uint32_t>(manual.ReadInteger(section, key, 0));
  manual.WriteInteger(section, key, static_cast<std::int32_t>(value - delta));
}

[[noreturn]] void RaiseMissing(const std::string& detail) {
  RaiseCannot("найти в банке"_cp, detail);
}

}  // namespace

std::int32_t ClipOfTask(TManual& manual, std::int32_t task) {
  // The task itself is the default, so a missing key ends the search; task 0 finds just that, as
  // Present stores no number below 1.
  std::int32_t clip = 1;
  while (manual.ReadInteger(ClipSection(clip), "Task", task) != task) ++clip;
  return clip;
}

void MoveClipToEnd(TManual& manual, std::int32_t clip, std::int32_t last) {
  if (clip < 1 || clip >= last) return;
  const auto share = [&](const char* key) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(manual.ReadInteger(ClipSection(clip), key, 0)) -
        static_cast<std::uint32_t>(manual.ReadInteger(ClipSection(clip - 1), key, 0)));
  };
  // Both shares are taken before the first swap, while the clip and its predecessor still hold
  // their own keys. With marks 1, 3, 6, 10, moving clip 2 to 4 has share 2 and leaves 1, 4, 8, 3;
  // Present scores the last one afterwards.
  const std::int32_t mark_share = share("Mark");
  const std::int32_t points_share = share("OurB");
  for (std::int32_t j = clip; j < last; ++j) {
    SwapClips(manual, j, j + 1);
    const std::string section = ClipSection(j);
    Subtract(manual, section, "Mark", mark_share);
    Subtract(manual, section, "OurB", points_share);
  }
}

std::int32_t Present(TManual& manual, const TBank& bank, std::int32_t host, std::int32_t user,
                     std::int32_t position) {
  const TaskOrder order(bank, host, user);
  const PlanRow plan = order.PlanPosition(position);
  std::int32_t clip = ClipOfTask(manual, plan.Task);
  const std::int32_t last = ClipOfTask(manual, 0) - 1;
  // A task new to the log gets last + 1 and skips the move.
  if (clip < last) {
    MoveClipToEnd(manual, clip, last);
    clip = last;
  }

  const std::int32_t t = plan.Task;
  if (t < 1 || t > bank.Counter || t > static_cast<std::int64_t>(bank.Tasks.size())) {
    RaiseMissing(FormatText("задание %d."_cp, t));
  }
  const TTask& task = *bank.Tasks[t - 1];
  const std::string section = ClipSection(clip);
  manual.WriteInteger(section, "Task", t);
  manual.WriteInteger(section, "Choice", task.Choice);
  manual.WriteInteger(section, "Weight", task.Weight);
  manual.WriteInteger(section, "Number", task.Number);

  std::int32_t variant = plan.Ques;
  // Needs the log already reordered, since clip - 1 must be the clip that now precedes this one
  // for its total to be the right one. The + 1 turns the result into a variant number counted from
  // 1.
  if (task.Choice == kChoiceAdaptive) {
    variant =
        order.AdaptiveVariant(t, clip, manual.ReadInteger(ClipSection(clip - 1), "Mark", 0)) + 1;
  }
  if (variant < 1 || variant > task.Number ||
      variant > static_cast<std::int64_t>(task.Variants.size())) {
    RaiseMissing(FormatText("задание %d вариант %d."_cp, t, variant));
  }
  const TQues& ques = *task.Variants[variant - 1];
  manual.WriteInteger(section, "Ques", variant);
  manual.WriteInteger(section, "SortID", ques.SortID);
  manual.WriteInteger(section, "TypeID", ques.TypeID);
  manual.WriteString(section, "Answer", ques.Answer);
  manual.WriteInteger(section, "Param0", ques.Param0);
  manual.WriteInteger(section, "TopB", plan.TopB);
  manual.WriteInteger(section, "MaxB", plan.MaxB);
  // Writing back what was read creates the key when it is missing and keeps an earlier answer
  // otherwise.
  manual.WriteString(section, "Resp", manual.ReadString(section, "Resp", ""));
  ScoreClip(manual, bank, clip);

  manual.WriteInteger(section, "Link", position);
  manual.WriteInteger(section, "Mode", manual.ReadInteger(section, "Mode", kClipPresented));
  return clip;
}

}  // namespace kvizor
