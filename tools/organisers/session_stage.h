#pragma once
// The stage a session has reached, in the words of the room.
#include <string>

#include "storage/manual.h"

namespace kvizor::tool {

// "вход" (login not finished: no stage recorded yet), "регистрация", "анкета",
// "тест", or "результат" once the test is over. UTF-8.
std::string StageWord(TManual& store);

}  // namespace kvizor::tool
