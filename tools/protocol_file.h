#pragma once
// Reading a protocol file with the installation's passphrase.
#include <string>

#include "storage/manual.h"

namespace kvizor::tool {

// Fills `store` from the protocol file; throws Failure with the reason on
// its first line and the path on the second.
void ReadProtocolFile(const std::string& path, TManual& store);

}  // namespace kvizor::tool
