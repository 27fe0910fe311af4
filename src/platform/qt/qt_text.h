#pragma once
// The one place where the windows convert between the core's CP1251 bytes
// and Qt's strings.
#include <QString>
#include <string>

namespace kvizor {

QString ToQString(const std::string& cp1251);
// Characters without a CP1251 form become '?'.
std::string FromQString(const QString& text);

}  // namespace kvizor
