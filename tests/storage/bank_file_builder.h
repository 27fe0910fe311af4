#pragma once
// Lays out a test bank file: header length, masked compressed header store,
// instruction picture, variant pictures and the integrity trailer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/manual.h"

namespace kvizor::testing {

class BankFileBuilder {
 public:
  // The header store; Test.Director is set from the instruction picture.
  TManual header;
  std::string password;
  std::string instruction;  // stored as given (callers pass compressed bytes)
  // Overrides the stored header length field (for forged files).
  std::optional<std::int32_t> length_field;
  // Overrides Test.Director (otherwise the instruction picture's size).
  std::optional<std::int32_t> director_field;
  bool with_trailer = true;

  // Appends a picture after the instruction picture and records its Offset
  // and Length in the variant's section.
  void AddVariantPicture(int task, int variant, const std::string& picture);
  // The whole file's bytes.
  std::string Bytes();

 private:
  std::vector<std::string> pictures_;
  std::size_t pictures_size_ = 0;
};

// A zlib block of the bytes, as pictures are stored.
std::string Compressed(const std::string& bytes);

}  // namespace kvizor::testing
