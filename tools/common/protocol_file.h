#pragma once
// Reading a protocol file with the installation's passphrase.
#include <filesystem>
#include <string>
#include <vector>

#include "common/cli.h"
#include "storage/manual.h"

namespace kvizor::tool {

// Fills `store` from the protocol file; throws Failure with the reason on
// its first line and the path on the second.
void ReadProtocolFile(const std::string& path, TManual& store);
// Its two halves. The bytes are read to the file's end as the server has
// it now: a network mount may still hold the size of a file another
// machine has just replaced, and a read past that size makes it ask again.
std::string ReadProtocolBytesToEnd(const std::string& path);
void DecodeProtocolFile(std::string bytes, const std::string& path, TManual& store);

// The reason of a ReadProtocolFile failure without the path that follows it.
std::string ReasonOf(const Failure& failure);

// The protocol files (*.p) of a folder in name order; throws Failure when
// the folder cannot be listed.
std::vector<std::filesystem::path> ProtocolFiles(const std::string& folder);

}  // namespace kvizor::tool
