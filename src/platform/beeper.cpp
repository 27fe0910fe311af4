/*
 * Keeps one process-wide pointer to the installed beeper, which is not owned and must stay alive
 * until replaced or reset.
 */
#include "platform/beeper.h"

namespace kvizor {
namespace {

class SilentBeeper final : public Beeper {
 public:
  void Beep() override {}
};

Beeper* g_beeper = nullptr;

}  // namespace

Beeper& CurrentBeeper() {
  static SilentBeeper silent;
  return g_beeper ? *g_beeper : silent;
}

void SetCurrentBeeper(Beeper* beeper) {
  g_beeper = beeper;
}

}  // namespace kvizor
