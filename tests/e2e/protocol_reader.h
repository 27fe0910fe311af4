#pragma once
// A protocol file read back with the installation's passphrase, for checks.
#include <filesystem>
#include <string>

#include "storage/manual.h"

namespace kvizor::e2e {

class Protocol {
 public:
  // False when the file is missing or does not decode.
  bool Load(const std::filesystem::path& path);
  // Values as UTF-8; missing keys read as the default.
  std::string Text(const std::string& section, const std::string& key) const;
  int Int(const std::string& section, const std::string& key, int fallback = 0) const;
  bool Has(const std::string& section, const std::string& key) const;

  mutable TManual store;
};

}  // namespace kvizor::e2e
