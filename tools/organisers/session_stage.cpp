#include "organisers/session_stage.h"

#include "shell/master.h"

namespace kvizor::tool {

std::string StageWord(TManual& store) {
  switch (const int step = store.ReadInteger("Info", "Step", 0)) {
    case 0:
      return "вход";
    case 11:
      return "регистрация";
    case 21:
    case 22:
      return "анкета";
    case 31:
      // Leaving the test is the only move that writes its Finish.
      return store.ReadString(StepSection(31), "Finish", "").empty() ? "тест" : "результат";
    default:
      return "этап " + std::to_string(step);
  }
}

}  // namespace kvizor::tool
