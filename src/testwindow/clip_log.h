#pragma once
// The clip log of the session record: one clip section (Clip_%.3d) per task
// shown, ordered so that the task on screen always has the highest number.
#include <cstdint>

#include "storage/bank.h"
#include "storage/manual.h"

namespace kvizor {

// A clip's "Mode": its task was presented, or the examinee marked it to come
// back to.
inline constexpr std::int32_t kClipPresented = 1;
inline constexpr std::int32_t kClipMarked = 2;

// The smallest clip number k >= 1 whose section holds task `task` or has no
// "Task" key: the task's clip, or the first free clip number. ClipOfTask(0) - 1
// is the number of clips in use.
std::int32_t ClipOfTask(TManual& manual, std::int32_t task);

// Moves clip `clip` to the end of the log (clip `last`) by exchanging whole
// key lists of neighbouring sections; every clip that moves down loses the
// moved clip's share of "Mark" and "OurB". Nothing happens unless
// 1 <= clip < last.
void MoveClipToEnd(TManual& manual, std::int32_t clip, std::int32_t last);

// Brings position `position` (1..Counter) of the examinee's order into the
// log: plans it, moves or creates its task's clip at the end, refreshes the
// copied task and variant keys (keeping any stored response and mode), scores
// it and returns its clip number. Raises "Не могу найти в банке" when the
// planned task or variant does not exist; the log stays reordered then.
std::int32_t Present(TManual& manual, const TBank& bank, std::int32_t host, std::int32_t user,
                     std::int32_t position);

}  // namespace kvizor
