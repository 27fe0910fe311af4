/*
 * Assembles a bank file in memory for the storage tests. Bytes() saves the header store,
 * compresses it, masks it with the password and puts its length in front; the instruction, the
 * variant pictures and a SHA-512 trailer follow. Set the instruction before adding pictures,
 * because their offsets are computed from its size.
 */
#include "bank_file_builder.h"

#include <cstdio>

#include "storage/digest.h"
#include "storage/masker.h"
#include "storage/packer.h"

namespace kvizor::testing {
namespace {

// The unsigned copy gives negative lengths a plain bit pattern to shift: 258 becomes 02 01 00 00,
// and -1 becomes four FF bytes.
std::string LittleEndian32(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<char>(bits), static_cast<char>(bits >> 8), static_cast<char>(bits >> 16),
          static_cast<char>(bits >> 24)};
}

// HashBuffer yields hex digits, so pairs are folded back: 128 digits become the 64 bytes stored in
// the file.
std::string RawSha512(const std::string& bytes) {
  std::string hex;
  HashBuffer(kHashSha512, bytes.data(), bytes.size(), hex);
  std::string raw;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    raw.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return raw;
}

}  // namespace

std::string Compressed(const std::string& bytes) {
  TMemoryStream out;
  CompressBlock(bytes.data(), bytes.size(), out);
  return out.bytes;
}

void BankFileBuilder::AddVariantPicture(int task, int variant, const std::string& picture) {
  char section[32];
  std::snprintf(section, sizeof section, "Ques_%.3d_%.3d", task, variant);
  // Counted from the start of the instruction picture, not of the file: after a 30-byte
  // instruction and a 20-byte picture, the next offset is 50.
  header.WriteInteger(section, "Offset",
                      static_cast<std::int32_t>(instruction.size() + pictures_size_));
  header.WriteInteger(section, "Length", static_cast<std::int32_t>(picture.size()));
  pictures_.push_back(picture);
  pictures_size_ += picture.size();
}

std::string BankFileBuilder::Bytes() {
  // Must precede SaveToStream, or the stored header would lack the picture length.
  header.WriteInteger("Test", "Director",
                      director_field.value_or(static_cast<std::int32_t>(instruction.size())));
  TMemoryStream plain;
  header.SaveToStream(plain);
  std::string block = Compressed(plain.bytes);
  MaskBlock(block.data(), static_cast<std::int64_t>(block.size()), password, 0);
  std::string file = LittleEndian32(length_field.value_or(static_cast<std::int32_t>(block.size())));
  file += block;
  file += instruction;
  for (const auto& picture : pictures_) file += picture;
  // The hash also covers a forged length or Director, so such files still carry a matching
  // trailer.
  if (with_trailer) file += RawSha512(file);
  return file;
}

}  // namespace kvizor::testing
