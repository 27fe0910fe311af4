/*
 * Reads and switches keyboard layouts through XKB, and lets a Qt event filter trigger the switch.
 * The server reports the active layout as a group number, while the layout codes come from a root
 * window property; ActiveName joins the two by index. The filter picks a target from the released
 * key and its modifiers, then leaves the stepping to SwitchLayout.
 */
#include "platform/qt/x11_keyboard_layout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <map>
#include <vector>

#include "platform/qt/guarded.h"

// Xlib defines macros (Status, None, Bool) that Qt's headers must not see.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef KeyPress
#undef KeyRelease

namespace kvizor {
namespace {

Display* X11Display() {
  // The native interface is null when Qt runs on a platform other than X11.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

// The layout codes of the groups, from the root window's rules names
// (rules, model, layouts, variants, options; the layouts comma-separated).
std::vector<std::string> GroupCodes(Display* display) {
  // True asks for an existing atom only, so a server without the property gives None.
  const Atom atom = XInternAtom(display, "_XKB_RULES_NAMES", True);
  if (atom == None) return {};
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  // The length is in 32-bit units, so at most 4096 bytes are read.
  if (XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 1024, False, XA_STRING,
                         &type, &format, &count, &remaining, &data) != Success ||
      !data)
    return {};
  std::vector<std::string> fields;
  std::string field;
  for (unsigned long i = 0; i < count; ++i) {
    // The fields are separated by zero bytes. A closing zero adds an empty field at the end, which
    // does no harm as only the third is used.
    if (data[i] == 0) {
      fields.push_back(field);
      field.clear();
    } else {
      field += static_cast<char>(data[i]);
    }
  }
  fields.push_back(field);
  XFree(data);
  std::vector<std::string> codes;
  if (fields.size() < 3) return codes;
  std::string code;
  // The added comma closes the last code: "us,ru" gives "us" and "ru". Empty codes are kept so
  // that positions still match group numbers.
  for (char c : fields[2] + ",") {
    if (c != ',') {
      code += c;
      continue;
    }
    codes.push_back(code);
    code.clear();
  }
  return codes;
}

int ActiveGroup(Display* display, bool& ok) {
  XkbStateRec state{};
  ok = XkbGetState(display, XkbUseCoreKbd, &state) == Success;
  // The locked group is the lasting choice, and the one XkbLockGroup sets; a group held or latched
  // for a moment is not counted.
  return state.locked_group;
}

// A key event goes first to the focus widget (or to a window without one)
// and then up its parents; only that first delivery counts.
bool IsFirstReceiver(QObject* watched) {
  // An application-wide filter also sees the event delivered to the QWindow, which is not a widget
  // and must not count.
  if (!watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (QWidget* focus = QApplication::focusWidget()) return widget == focus;
  return widget->isWindow();
}

}  // namespace

std::string LayoutNameOfCode(const std::string& code) {
  static const std::map<std::string, std::string> names = {
      {"us", "00000409"}, {"ru", "00000419"}, {"gb", "00000809"}, {"de", "00000407"},
      {"fr", "0000040C"}, {"ua", "00000422"}, {"by", "00000423"}, {"kz", "0000043F"},
  };
  const auto it = names.find(code);
  return it == names.end() ? "00000000" : it->second;
}

std::optional<std::string> X11KeyboardLayouts::ActiveName() {
  Display* display = X11Display();
  if (!display) return std::nullopt;
  bool ok = false;
  const int group = ActiveGroup(display, ok);
  const std::vector<std::string> codes = GroupCodes(display);
  // The group and the names are read separately, so the index is checked against the list before
  // use.
  if (!ok || group < 0 || group >= static_cast<int>(codes.size())) return std::nullopt;
  return LayoutNameOfCode(codes[group]);
}

bool X11KeyboardLayouts::ActivateNext() {
  Display* display = X11Display();
  if (!display) return false;
  const int groups = static_cast<int>(GroupCodes(display).size());
  bool ok = false;
  const int group = ActiveGroup(display, ok);
  if (!ok || groups == 0) return false;
  // Wraps round: with two groups, 1 is followed by 0.
  if (!XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned>((group + 1) % groups)))
    return false;
  // XkbLockGroup merely queues a request; this sends it and waits until the server has handled it.
  XSync(display, False);
  return true;
}

bool LayoutHotKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  // QEvent::KeyRelease compiles here because the Xlib macro of that name is undefined above.
  if (event->type() != QEvent::KeyRelease) return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->isAutoRepeat() || !IsFirstReceiver(watched)) return false;
  const Qt::KeyboardModifiers mods = key->modifiers();
  const HookKey which = key->key() == Qt::Key_Insert   ? HookKey::kInsert
                        : key->key() == Qt::Key_Delete ? HookKey::kDelete
                                                       : HookKey::kOther;
  const int target =
      LayoutForKeyRelease(which, {mods.testFlag(Qt::AltModifier), mods.testFlag(Qt::ShiftModifier),
                                  mods.testFlag(Qt::ControlModifier)});
  // 0 means that the combination is no hot key. Qt calls this filter directly, so errors must be
  // stopped here.
  if (target != 0) RunGuarded([this, target] { SwitchLayout(layouts_, target); });
  return false;
}

}  // namespace kvizor
