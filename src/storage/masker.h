#pragma once
// The scrambler keyed by a passphrase, and the protocol file: the serialised
// session store, compressed, then masked with the protocol passphrase.
#include <cstddef>
#include <cstdint>
#include <string>

#include "storage/manual.h"

namespace kvizor {

// XORs `length` bytes in place with the 64-byte SHA-512 table of `key`,
// byte i with table[(start + i + mask offset) mod 64]. Its own inverse. Does
// nothing for a null buffer, an empty key or a negative start.
void MaskBlock(char* buffer, std::int64_t length, const std::string& key, std::int64_t start);

// Writes the store to `path`. The bytes go to a temporary file beside it
// that is synced and renamed over `path`, so the file on disk is always
// either the old record or the new one. False on any failure.
bool SaveProtocol(const TManual& manual, const std::string& path, const std::string& passphrase);
// Replaces the store's contents with the record in `path`. False (and the
// store untouched) when the file is missing, unreadable, damaged or keyed
// with another passphrase.
bool LoadProtocol(TManual& manual, const std::string& path, const std::string& passphrase);

}  // namespace kvizor
