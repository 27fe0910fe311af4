/*
 * Turns the source of a drawn picture into header entries and back. KeptSourceEntries writes
 * either a plain text or a file name with its HTML and images, and KeptSourceOf rebuilds the same
 * structure. Text passes through EscapedText and UnescapedText, image bytes through Base64 and
 * FromBase64. Writer and reader must agree on key names and on images numbered from 1 without
 * gaps. Values that do not decode surface as nothing from the decoders and become a Failure naming
 * the section.
 */
#include "authors/kept_source.h"

#include <array>

#include "common/cli.h"
#include "platform/cp1251.h"

namespace kvizor::tool {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";
// The position of a character is its six-bit value, so the order must not change.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// No header value holds it, so it tells an absent key from an empty value.
const std::string kAbsent = "\x02";

// The unsigned cast keeps bytes from 0x80 up from becoming negative indexes into kHex. The two
// bytes C3 A9 give %C3%A9.
void Percent(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
}

// The length of the UTF-8 sequence at `at`, or 0 when it is malformed.
std::size_t SequenceAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // A stray continuation byte also gets length 2 here; IsUtf8 below is what refuses it.
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (at + length > text.size()) return 0;
  return IsUtf8(text.substr(at, length)) ? length : 0;
}

// A character kept as it is must come back the same from CP1251.
bool KeptAsIs(std::string_view character) {
  if (character.size() == 1)
    return character[0] != '%' && static_cast<unsigned char>(character[0]) >= 0x20 &&
           character[0] != 0x7F;
  // The way back is compared too, so a character that converts to a mere lookalike is escaped
  // instead.
  const auto cp1251 = TryCp1251FromUtf8(character);
  return cp1251 && Utf8FromCp1251(*cp1251) == character;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string ImageKey(std::size_t number) {
  return "SourceImage" + std::to_string(number);
}
std::string ImageDataKey(std::size_t number) {
  return "SourceImageData" + std::to_string(number);
}

// An absent key comes back as kAbsent, which callers must test before using the value.
std::string Read(const TManual& header, const std::string& section, const std::string& key) {
  return header.ReadString(section, key, kAbsent);
}

// An absent key and a broken escape raise the same Failure, so callers check optional keys with
// Read first.
std::string Decoded(const TManual& header, const std::string& section, const std::string& key) {
  const std::string value = Read(header, section, key);
  auto text = value == kAbsent ? std::nullopt : UnescapedText(value);
  if (!text)
    throw Failure("[" + Utf8FromCp1251(section) + "] " + key + ": испорченное значение исходника");
  return *text;
}

// Returns the name so that the check can wrap Decoded directly where the name is stored.
std::string SafeName(const std::string& section, std::string name) {
  if (!StaysInFolder(name))
    throw Failure("[" + Utf8FromCp1251(section) + "]: файл исходника «" + name +
                  "» вне папки банка");
  return name;
}

}  // namespace

std::string EscapedText(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    // A malformed byte counts as length 1, so the loop still advances and the byte is escaped by
    // itself.
    const std::size_t length = std::max<std::size_t>(SequenceAt(utf8, at), 1);
    const std::string_view character = utf8.substr(at, length);
    // Only the outermost blanks need escaping: " a b " becomes "%20a b%20", and with two leading
    // blanks the second is kept, being no longer at the edge.
    const bool at_edge = at == 0 || at + length == utf8.size();
    if (SequenceAt(utf8, at) && KeptAsIs(character) && !(at_edge && character == " ")) {
      out += character;
    } else {
      Percent(out, character);
    }
    at += length;
  }
  return Cp1251FromUtf8(out);
}

// One pass only: a decoded '%' is not read again, so "%2541" gives "%41".
std::optional<std::string> UnescapedText(std::string_view cp1251) {
  const std::string utf8 = Utf8FromCp1251(cp1251);
  std::string out;
  for (std::size_t at = 0; at < utf8.size(); ++at) {
    if (utf8[at] != '%') {
      out += utf8[at];
      continue;
    }
    // Two characters must follow the '%'; a value ending in "%4" is refused.
    if (at + 2 >= utf8.size()) return std::nullopt;
    const int high = HexValue(utf8[at + 1]), low = HexValue(utf8[at + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high << 4 | low);
    at += 2;
  }
  return out;
}

// The byte 4D becomes the group 4D0000, whose first two digits are T and Q; with one byte present
// the other two places are '=', giving "TQ==".
std::string Base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 3; ++i)
      group = group << 8 | (at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0);
    const std::size_t present = std::min<std::size_t>(bytes.size() - at, 3);
    for (std::size_t i = 0; i < 4; ++i)
      out += i <= present ? kBase64[(group >> (18 - 6 * i)) & 0x3F] : '=';
  }
  return out;
}

std::optional<std::string> FromBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  for (std::size_t at = 0; at < text.size(); at += 4) {
    std::uint32_t group = 0;
    std::size_t padding = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const char c = text[at + i];
      // '=' counts as padding only in the last two places of the final group; elsewhere it is
      // looked up as a digit, not found, and refused.
      const bool pad = c == '=' && at + 4 == text.size() && i >= 2;
      const char* found = pad ? nullptr : std::char_traits<char>::find(kBase64, 64, c);
      // A digit after padding is refused as well, as in "TQ=A".
      if ((!pad && !found) || (padding && !pad)) return std::nullopt;
      padding += pad;
      group = group << 6 | (found ? static_cast<std::uint32_t>(found - kBase64) : 0);
    }
    // Each '=' stands for one byte less: "TQ==" yields one byte.
    for (std::size_t i = 0; i < 3 - padding; ++i)
      out += static_cast<char>((group >> (16 - 8 * i)) & 0xFF);
  }
  return out;
}

bool IsKeptSourceKey(std::string_view key) {
  return key.size() >= 6 && CompareKeys(key.substr(0, 6), "Source") == 0;
}

std::vector<HeaderEntry> KeptSourceEntries(const std::string& section, const KeptSource& source) {
  // An empty rich_text marks a plain text, which is kept even when it is empty.
  if (source.rich_text.empty()) return {{section, "SourceText", EscapedText(source.text)}};
  std::vector<HeaderEntry> entries = {{section, "SourceRichText", EscapedText(source.rich_text)},
                                      {section, "SourceHtml", EscapedText(source.html)}};
  for (std::size_t i = 0; i < source.images.size(); ++i) {
    entries.push_back({section, ImageKey(i + 1), EscapedText(source.images[i].first)});
    entries.push_back({section, ImageDataKey(i + 1), Base64(source.images[i].second)});
  }
  return entries;
}

std::optional<KeptSource> KeptSourceOf(const TManual& header, const std::string& section) {
  KeptSource source;
  // Testing against kAbsent rather than for emptiness lets an empty text count as kept. When this
  // key exists, the rich text keys are not looked at.
  if (Read(header, section, "SourceText") != kAbsent) {
    source.text = Decoded(header, section, "SourceText");
    // Escapes can spell arbitrary bytes: "%FF" decodes but is not UTF-8.
    if (!IsUtf8(source.text))
      throw Failure("[" + Utf8FromCp1251(section) + "] SourceText: испорченное значение исходника");
    return source;
  }
  if (Read(header, section, "SourceRichText") == kAbsent) return std::nullopt;
  source.rich_text = SafeName(section, Decoded(header, section, "SourceRichText"));
  source.html = Decoded(header, section, "SourceHtml");
  for (std::size_t i = 1; Read(header, section, ImageKey(i)) != kAbsent; ++i) {
    // A missing data key also fails here: kAbsent is one character long, and FromBase64 wants a
    // multiple of four.
    const auto bytes = FromBase64(Read(header, section, ImageDataKey(i)));
    if (!bytes)
      throw Failure("[" + Utf8FromCp1251(section) + "] " + ImageDataKey(i) +
                    ": испорченное значение исходника");
    source.images.emplace_back(SafeName(section, Decoded(header, section, ImageKey(i))), *bytes);
  }
  return source;
}

}  // namespace kvizor::tool
