#pragma once
// Errors stop where Qt hands control to our code. Qt does not support
// exceptions crossing its frames, so every slot and every event handler that
// calls the core runs guarded: an error it raises goes to the one error
// handler, and the window stays as it was.
#include <QObject>
#include <functional>
#include <type_traits>
#include <utility>

namespace kvizor {

// The error handler: called inside the catch block, so it can rethrow to
// learn what was caught. The application installs it; nullptr removes it.
void SetGuardErrorHandler(std::function<void()> handler);

// Hands the error being caught to the error handler; without one the error
// goes on its way.
void HandleGuardedError();

// Runs `handler`; an error it raises goes to the error handler.
template <typename Handler>
void RunGuarded(Handler&& handler) {
  try {
    std::forward<Handler>(handler)();
  } catch (...) {
    HandleGuardedError();
  }
}

// The same for a handler with a result (an event filter): `on_error` when it
// raises.
template <typename Result, typename Handler>
Result RunGuarded(Result on_error, Handler&& handler) {
  try {
    return std::forward<Handler>(handler)();
  } catch (...) {
    HandleGuardedError();
    return on_error;
  }
}

// QObject::connect with a slot that runs guarded. The slot takes either the
// signal's arguments or none.
template <typename Sender, typename Signal, typename Slot>
QMetaObject::Connection GuardedConnect(const Sender* sender, Signal signal, const QObject* context,
                                       Slot slot) {
  return QObject::connect(sender, signal, context, [slot = std::move(slot)](auto&&... args) {
    RunGuarded([&] {
      if constexpr (std::is_invocable_v<const Slot&, decltype(args)...>)
        slot(std::forward<decltype(args)>(args)...);
      else
        slot();
    });
  });
}

// The same with a member function of `receiver` that takes no arguments.
template <typename Sender, typename Signal, typename Receiver, typename Result, typename Class>
QMetaObject::Connection GuardedConnect(const Sender* sender, Signal signal, Receiver* receiver,
                                       Result (Class::*member)()) {
  return GuardedConnect(sender, signal, receiver, [receiver, member] { (receiver->*member)(); });
}

}  // namespace kvizor
