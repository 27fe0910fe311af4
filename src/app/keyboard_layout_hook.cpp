/*
 * Puts the layout hot-key filter on the application and takes it off again, doing nothing while no
 * application object exists.
 */
#include "app/keyboard_layout_hook.h"

#include <QApplication>

namespace kvizor {

void KeyboardLayoutHook::Install() {
  if (qApp) qApp->installEventFilter(&filter_);
}

void KeyboardLayoutHook::Remove() noexcept {
  if (qApp) qApp->removeEventFilter(&filter_);
}

}  // namespace kvizor
