/*
 * Converts text one unit at a time through the CP1251 table, so the length in bytes equals the
 * length in UTF-16 units both ways.
 */
#include "platform/qt/qt_text.h"

#include "platform/cp1251.h"

namespace kvizor {

QString ToQString(const std::string& cp1251) {
  QString text;
  text.reserve(static_cast<qsizetype>(cp1251.size()));
  for (const char c : cp1251) {
    // Without the unsigned cast, Cyrillic bytes from 0x80 up could turn negative.
    text.append(QChar(static_cast<char16_t>(UnicodeOfCp1251(static_cast<unsigned char>(c)))));
  }
  return text;
}

std::string FromQString(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (const QChar c : text) {
    const auto byte = Cp1251OfUnicode(c.unicode());
    bytes += byte ? static_cast<char>(*byte) : '?';
  }
  return bytes;
}

}  // namespace kvizor
