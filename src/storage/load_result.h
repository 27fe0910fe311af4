#pragma once
// Why a file could not be loaded, so that a caller can say more than "no".
namespace kvizor {

enum class LoadResult {
  kLoaded = 0,
  kMissing,      // no file under that name
  kNotAFile,     // a directory, a pipe or a device
  kUnreadable,   // it cannot be opened or a read fails
  kTooLarge,     // larger than any real one can be
  kDamaged,      // it does not unpack: cut, damaged or keyed with another key
  kNoMaskTable,  // the digest behind the mask failed
};

}  // namespace kvizor
