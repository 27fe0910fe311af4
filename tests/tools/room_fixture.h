#pragma once
// A small room of protocol files written with the station's own writer,
// small enough that every figure of its item analysis is worked out by hand
// (see report_test.cpp).
#include <string>

#include "support/scratch_dir.h"
#include "tool_runner.h"

namespace kvizor::testing {

// Bank 1 "Проба" of three tasks: 1 single choice of four buttons (two
// variants), 2 multiple choice of three, 3 text.
//   session    task 1      task 2    task 3      X  S    stage
//   001-001    v1 "2" 1    "13" 1    Москва 1    3  100  result
//   001-002    v1 "2" 1    "12" 0    Москва 1    2  67   result
//   002-001    v2 "1" 0    "13" 1    Киев 0      1  33   result (order 2, 1, 3)
//   002-002    v2 ""  0    "2"  0    ""   0      0  0    result
//   003-001    v2 "3" 1    -         -           1  20   test, on task 1, 10 extra minutes
//   003-002    registration only
//   004-001    bank 2 "Другой", one task, right  1  100  result
//   004-002    a damaged file
//   004-003    an empty file (login under way)
// Times of task 1: 10, 20, 30, 40, 50 s.
void WriteRoom(const ScratchDir& folder);

}  // namespace kvizor::testing
