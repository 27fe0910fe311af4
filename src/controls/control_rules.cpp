/*
 * Works out, without touching a widget, which letter presses a control, whether a control may be
 * clicked and where a picture button's content goes. Typed and caption letters are compared by
 * folding both to CP1251 upper case, and the accelerator tests differ only in whether a caption
 * without "&" still offers its first character.
 */
#include "controls/control_rules.h"

namespace kvizor {

unsigned char UpperCp1251(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  // The main Cyrillic block maps by a fixed offset, so 0xE0 becomes 0xC0 and 0xFF becomes 0xDF;
  // the letters outside it need the table below.
  if (c >= 0xE0) return c - 0x20;  // а..я
  switch (c) {
    case 0xB8:
      return 0xA8;  // ё
    case 0x90:
      return 0x80;  // ђ
    case 0x83:
      return 0x81;  // ѓ
    case 0x9A:
      return 0x8A;  // љ
    case 0x9C:
      return 0x8C;  // њ
    case 0x9D:
      return 0x8D;  // ќ
    case 0x9E:
      return 0x8E;  // ћ
    case 0x9F:
      return 0x8F;  // џ
    case 0xA2:
      return 0xA1;  // ў
    case 0xBC:
      return 0xA3;  // ј
    case 0xB4:
      return 0xA5;  // ґ
    case 0xBA:
      return 0xAA;  // є
    case 0xBF:
      return 0xAF;  // ї
    case 0xB3:
      return 0xB2;  // і
    case 0xBE:
      return 0xBD;  // ѕ
    default:
      return c;
  }
}

namespace {

bool MarkedAccelerator(const std::string& caption, char& accelerator) {
  const auto amp = caption.find('&');
  if (amp == std::string::npos || amp + 1 >= caption.size()) return false;
  accelerator = caption[amp + 1];
  return true;
}

bool SameLetter(char a, char b) {
  return UpperCp1251(static_cast<unsigned char>(a)) == UpperCp1251(static_cast<unsigned char>(b));
}

}  // namespace

bool AcceleratorOf(const std::string& caption, char& accelerator) {
  // Once a caption contains "&", only the mark counts: "Stop&" has no accelerator and does not
  // fall back to "S".
  if (caption.find('&') != std::string::npos) return MarkedAccelerator(caption, accelerator);
  if (caption.empty()) return false;
  accelerator = caption.front();
  return true;
}

bool MatchesAccelerator(char typed, const std::string& caption) {
  char accelerator = 0;
  return AcceleratorOf(caption, accelerator) && SameLetter(typed, accelerator);
}

bool MatchesMarkedAccelerator(char typed, const std::string& caption) {
  char accelerator = 0;
  return MarkedAccelerator(caption, accelerator) && SameLetter(typed, accelerator);
}

bool IsClickableChain(std::span<const GuardLink> links) {
  if (links.empty()) return false;
  for (const GuardLink& link : links) {
    if (!link.visible || !link.enabled) return false;
  }
  return links.back().is_form;
}

PicPlacement PlacePicContent(const PicPlacementInput& in) {
  const int gap = in.pic_width != 0 && in.text_width != 0 ? in.space : 0;
  // The shift is reserved on both sides. From 0 to 100 with shift 2, picture 16, gap 4 and text
  // 40, free is 36; centred, x becomes 18 + 2 = 20, and with order 0 the text runs from 40 to 80.
  // Content that is too wide makes free negative, which moves centred or right-aligned content to
  // the left.
  const int free = (in.right - in.left) - (2 * in.shift + in.pic_width + gap + in.text_width);
  int x = in.align == 0 ? 0 : in.align == 1 ? free / 2 : free;
  x += in.left + in.shift;
  PicPlacement out;
  out.pic_y = in.top + (in.bottom - in.top - in.pic_height) / 2;
  if (in.order == 0) {
    out.pic_x = x;
    out.text_left = x + in.pic_width + gap;
  } else {
    out.text_left = x;
    out.pic_x = x + in.text_width + gap;
  }
  out.text_right = out.text_left + in.text_width;
  return out;
}

}  // namespace kvizor
