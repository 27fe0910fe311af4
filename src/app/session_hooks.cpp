/*
 * Creates the station's hooks as function-local statics on first use and registers them by
 * address, so the pointers stay valid from one session to the next. Unregistering runs in the
 * reverse order of registering.
 */
#include "app/session_hooks.h"

#include "app/heartbeat_hook.h"
#include "app/keyboard_layout_hook.h"
#include "shell/master.h"
#include "shell/qt/application.h"

namespace kvizor {
namespace {

class ErrorHandlerHook final : public SessionHook {
 public:
  void Install() override { Set(true); }
  void Remove() noexcept override { Set(false); }

 private:
  static void Set(bool on) {
    if (KvizorApplication* app = KvizorApplication::Instance()) app->SetSessionErrorHandling(on);
  }
};

X11KeyboardLayouts& Layouts() {
  static X11KeyboardLayouts layouts;
  return layouts;
}

ErrorHandlerHook& ErrorHook() {
  static ErrorHandlerHook hook;
  return hook;
}

// Calling Layouts() in the initialiser builds the layouts before the hook that is given a
// reference to them, so they are also destroyed after it.
KeyboardLayoutHook& LayoutHook() {
  static KeyboardLayoutHook hook(Layouts());
  return hook;
}

HeartbeatHook& Heartbeat() {
  static HeartbeatHook hook;
  return hook;
}

}  // namespace

void RegisterStationHooks() {
  RegisterSessionHook(&ErrorHook());
  RegisterSessionHook(&LayoutHook());
  RegisterSessionHook(&Heartbeat());
}

void UnregisterStationHooks() {
  UnregisterSessionHook(&Heartbeat());
  UnregisterSessionHook(&LayoutHook());
  UnregisterSessionHook(&ErrorHook());
}

}  // namespace kvizor
