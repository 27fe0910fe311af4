#pragma once
// Turns a picture source into the bytes of a complete Windows bitmap file,
// the only picture format the station shows.
#include <string>

#include "bank_source.h"

namespace kvizor::tool {

// A BMP file is taken as it is; PNG, JPEG and the other formats Qt reads are
// converted to a 24-bit bitmap (transparency over white); text is rendered
// dark on white in a sans-serif font, word-wrapped. Throws Failure with the
// source's place when the image cannot be read.
std::string BitmapOf(const PictureSource& source);

}  // namespace kvizor::tool
