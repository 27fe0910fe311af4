/*
 * Translates Qt key events into the forms that the window's logic works with, a KeyStroke for
 * commands and a single CP1251 byte for typed answers. Both functions only read the event and keep
 * nothing between calls, so one event may be passed to each of them in turn.
 */
#include "testwindow/qt/leader_keys_qt.h"

#include <QKeyEvent>

#include "platform/cp1251.h"

namespace kvizor {
namespace {

LeaderKey KeyOf(int key, bool keypad) {
  switch (key) {
    case Qt::Key_Minus:
      // The minus of the keypad is no command, whereas both Enter keys count as the same one.
      return keypad ? LeaderKey::kOther : LeaderKey::kMinus;
    case Qt::Key_Equal:
      return LeaderKey::kEquals;
    case Qt::Key_F1:
      return LeaderKey::kF1;
    case Qt::Key_Return:
      return LeaderKey::kEnter;
    case Qt::Key_Enter:
      return LeaderKey::kEnter;
    case Qt::Key_PageUp:
      return LeaderKey::kPageUp;
    case Qt::Key_PageDown:
      return LeaderKey::kPageDown;
    case Qt::Key_Home:
      return LeaderKey::kHome;
    case Qt::Key_End:
      return LeaderKey::kEnd;
    case Qt::Key_Left:
      return LeaderKey::kLeft;
    case Qt::Key_Up:
      return LeaderKey::kUp;
    case Qt::Key_Right:
      return LeaderKey::kRight;
    case Qt::Key_Down:
      return LeaderKey::kDown;
    default:
      return LeaderKey::kOther;
  }
}

}  // namespace

KeyStroke StrokeOf(const QKeyEvent& event) {
  // The keypad flag is left out on purpose: it is no held key, and with it Alt plus a keypad arrow
  // would not count as Alt alone.
  const Qt::KeyboardModifiers held = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                          Qt::AltModifier | Qt::MetaModifier);
  const bool keypad = event.modifiers() & Qt::KeypadModifier;
  KeyStroke stroke;
  // Releasing Alt reports Alt no longer held on some platforms: either way it
  // is a key other than a command.
  stroke.alt_only = held == Qt::AltModifier && event.key() != Qt::Key_Alt;
  const int key = event.key();
  // Only digits outside the keypad build a jump number; a keypad digit falls through to KeyOf and
  // becomes kOther. Key_7 - Key_0 gives 7.
  if (key >= Qt::Key_0 && key <= Qt::Key_9 && !keypad) {
    stroke.key = LeaderKey::kDigit;
    stroke.digit = key - Qt::Key_0;
  } else {
    stroke.key = KeyOf(key, keypad);
  }
  return stroke;
}

bool TypedCharOf(const QKeyEvent& event, unsigned char& typed) {
  const int key = event.key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
      key == Qt::Key_Tab || key == Qt::Key_Backtab)
    return false;
  const QString text = event.text();
  if (text.isEmpty()) return false;
  // Only the first UTF-16 unit of the text is used, even when the event carries more.
  const auto byte = Cp1251OfUnicode(text.at(0).unicode());
  typed = byte ? *byte : static_cast<unsigned char>('?');
  return true;
}

}  // namespace kvizor
