#include "app/heartbeat_hook.h"

#include "platform/qt/guarded.h"

namespace kvizor {

// Every second: the guard itself decides when its next rewrite is due.
HeartbeatHook::HeartbeatHook() {
  timer_.setInterval(1000);
  GuardedConnect(&timer_, &QTimer::timeout, &timer_, [] {
    if (Master != nullptr) Master->Storage.Guard().Beat();
  });
}

}  // namespace kvizor
