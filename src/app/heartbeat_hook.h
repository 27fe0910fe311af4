#pragma once
// The session hook that hears the station's share worker. Its timer is the
// application's own, so the nested loops of every modal window and box run
// it too: an outage is told and a session taken over elsewhere ends while
// an examinee ponders a question box as much as while they answer tasks.
#include <QTimer>

#include "shell/master.h"

namespace kvizor {

class HeartbeatHook final : public SessionHook {
 public:
  HeartbeatHook();
  void Install() override { timer_.start(); }
  void Remove() noexcept override { timer_.stop(); }

 private:
  QTimer timer_;
};

}  // namespace kvizor
