/*
 * Keeps the one process-wide error handler in a function-local static, created on first use.
 */
#include "platform/qt/guarded.h"

namespace kvizor {
namespace {

std::function<void()>& Handler() {
  static std::function<void()> handler;
  return handler;
}

}  // namespace

void SetGuardErrorHandler(std::function<void()> handler) {
  Handler() = std::move(handler);
}

void HandleGuardedError() {
  // A bare throw needs an exception in flight, so call this only from a catch block.
  if (!Handler()) throw;
  Handler()();
}

}  // namespace kvizor
