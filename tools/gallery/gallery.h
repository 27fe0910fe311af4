#pragma once
// The pictures of the gallery program.
#include <QDir>

namespace kvizor::gallery {

// Writes one PNG per control state and message-box kind into `dir`.
bool WriteGallery(const QDir& dir);

}  // namespace kvizor::gallery
