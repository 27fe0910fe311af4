#pragma once
// The scrambler keyed by a passphrase, and the protocol file: the serialised
// session store, compressed, then masked with the protocol passphrase.
#include <cstddef>
#include <cstdint>
#include <string>

#include "storage/load_result.h"
#include "storage/manual.h"
#include "storage/packer.h"

namespace kvizor {

// XORs `length` bytes in place with the 64-byte SHA-512 table of `key`,
// byte i with table[(start + i + mask offset) mod 64]. Its own inverse. Does
// nothing for a null buffer, an empty key or a negative start. False, with
// the buffer untouched, when the digest behind the table fails.
bool MaskBlock(char* buffer, std::int64_t length, const std::string& key, std::int64_t start);

// A protocol file never exceeds its store's bound, since stored deflate
// blocks cost 5 bytes per 64 KiB; anything longer is not a protocol.
inline constexpr std::int64_t kMaxProtocolFile =
    static_cast<std::int64_t>(kMaxHeaderBytes + (kMaxHeaderBytes >> 10));

// The bytes of the protocol file that holds the store. False when
// compressing or masking fails.
bool EncodeProtocol(const TManual& manual, const std::string& passphrase, std::string& bytes);
// Writes the store to `path`. The bytes go to a temporary file beside it
// that is synced and renamed over `path`, so the file on disk is always
// either the old record or the new one. False on any failure.
bool SaveProtocol(const TManual& manual, const std::string& path, const std::string& passphrase);
// Replaces the store's contents with the record in `path`; on any other
// result than kLoaded the store is untouched.
LoadResult ReadProtocol(TManual& manual, const std::string& path, const std::string& passphrase);
// The same on the file's bytes as they lie on disk.
LoadResult ReadProtocolBytes(TManual& manual, std::string bytes, const std::string& passphrase);
// ReadProtocol for callers that need only success.
bool LoadProtocol(TManual& manual, const std::string& path, const std::string& passphrase);

}  // namespace kvizor
