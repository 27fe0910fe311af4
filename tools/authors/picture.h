#pragma once
// Turns a picture source into the bytes of a complete Windows bitmap file,
// the only picture format the station shows.
#include <memory>
#include <string>
#include <vector>

#include "authors/bank_source.h"

class QGuiApplication;

namespace kvizor::tool {

// Fonts and image plugins need an application object: the maker creates one
// on its first picture and ends it with itself, before the program's statics
// go.
class BitmapMaker {
 public:
  BitmapMaker();
  ~BitmapMaker();
  BitmapMaker(const BitmapMaker&) = delete;
  BitmapMaker& operator=(const BitmapMaker&) = delete;

  // A BMP file is taken as it is; PNG, JPEG and the other formats Qt reads
  // are converted to a 24-bit bitmap (transparency over white); text is
  // rendered dark on white in a sans-serif font, word-wrapped. Throws Failure
  // with the source's place when the image cannot be read or the station
  // would not show the bitmap.
  std::string BitmapOf(const PictureSource& source);
  // The image files a RichText= source draws, each once, as its HTML names them.
  std::vector<std::string> ImagesOf(const PictureSource& source);

 private:
  void StartApplication();

  std::unique_ptr<QGuiApplication> app_;
};

}  // namespace kvizor::tool
