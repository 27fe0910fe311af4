/*
 * Offers Nettle's hashes and two CRC-32 variants behind one init, update, final interface that
 * reports errors by code. HashInit builds the state, HashUpdate feeds it, and HashFinal writes
 * lowercase hex and drops the state, so another digest needs a new HashInit. Algorithm selects the
 * branch in every step and must not change between those calls.
 */
#include "storage/digest.h"

#include <nettle/nettle-meta.h>
#include <zlib.h>

#include <climits>
#include <vector>

#include "storage/crc32_msb.h"

namespace kvizor {

// Either a Nettle hash context or a CRC register.
struct HashState {
  // Stays null for the two CRCs, which use only crc.
  const nettle_hash* hash = nullptr;
  // Nettle's context size is known only at run time; max_align_t elements give a buffer aligned
  // for any of its contexts.
  std::vector<std::max_align_t> context;
  std::uint32_t crc = 0;
};

// Defined after HashState is complete, so that delete also frees the context vector.
void HashStateDeleter::operator()(HashState* state) const {
  delete state;
}

namespace {

// A null result doubles as "not a Nettle hash", which IsKnown relies on.
const nettle_hash* NettleHashOf(std::int32_t algorithm) {
  switch (algorithm) {
    case kHashMd2:
      return &nettle_md2;
    case kHashMd4:
      return &nettle_md4;
    case kHashMd5:
      return &nettle_md5;
    case kHashGost:
      return &nettle_gosthash94;
    case kHashSha1:
      return &nettle_sha1;
    case kHashSha256:
      return &nettle_sha256;
    case kHashSha384:
      return &nettle_sha384;
    case kHashSha512:
      return &nettle_sha512;
    default:
      return nullptr;
  }
}

bool IsCrc(std::int32_t algorithm) {
  return algorithm == kHashCrc32 || algorithm == kHashCrc32Msb;
}

bool IsKnown(std::int32_t algorithm) {
  return IsCrc(algorithm) || NettleHashOf(algorithm) != nullptr;
}

std::string HexOf(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(size * 2, '0');
  for (std::size_t i = 0; i < size; ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  return text;
}

// The CRC value as its four bytes, least significant first.
std::string CrcText(std::uint32_t crc) {
  // Example: 0x12345678 becomes "78563412".
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(crc), static_cast<unsigned char>(crc >> 8),
      static_cast<unsigned char>(crc >> 16), static_cast<unsigned char>(crc >> 24)};
  return HexOf(bytes, sizeof bytes);
}

std::unique_ptr<HashState, HashStateDeleter> NewState(std::int32_t algorithm) {
  std::unique_ptr<HashState, HashStateDeleter> state(new HashState);
  if (algorithm == kHashCrc32) {
    // With a null buffer zlib returns its starting value.
    state->crc = static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0));
  } else if (algorithm == kHashCrc32Msb) {
    state->crc = kCrc32MsbInitial;
  } else {
    state->hash = NettleHashOf(algorithm);
    // Rounds up to whole slots: with 16-byte slots, a 100-byte context takes 115 / 16 = 7 of them,
    // 112 bytes.
    const std::size_t slots =
        (state->hash->context_size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    state->context.resize(slots);
    state->hash->init(state->context.data());
  }
  return state;
}

void Feed(std::int32_t algorithm, HashState& state, const unsigned char* data, std::size_t length) {
  if (algorithm == kHashCrc32Msb) {
    state.crc = Crc32MsbUpdate(state.crc, data, length);
    return;
  }
  // zlib takes the length as an unsigned int, so longer input goes in pieces of at most UINT_MAX
  // bytes. With length 0 the loop never runs and data is not touched.
  while (length > 0) {
    const std::size_t piece = length < UINT_MAX ? length : UINT_MAX;
    if (algorithm == kHashCrc32) {
      state.crc = static_cast<std::uint32_t>(crc32(state.crc, data, static_cast<uInt>(piece)));
    } else {
      state.hash->update(state.context.data(), piece, data);
    }
    data += piece;
    length -= piece;
  }
}

std::string Finish(std::int32_t algorithm, HashState& state) {
  if (algorithm == kHashCrc32) return CrcText(state.crc);
  // zlib's crc32 already includes the final complement, while Crc32MsbUpdate returns the bare
  // register, so only this one is inverted here.
  if (algorithm == kHashCrc32Msb) return CrcText(~state.crc);
  std::vector<unsigned char> digest(state.hash->digest_size);
  state.hash->digest(state.context.data(), digest.size(), digest.data());
  return HexOf(digest.data(), digest.size());
}

}  // namespace

int HashInit(THashContext* context, std::int32_t algorithm) {
  if (context == nullptr) return kHashNoContext;
  context->Algorithm = algorithm;
  // Dropped before the algorithm is checked, so a failed HashInit never leaves an earlier state
  // behind.
  context->State.reset();
  if (!IsKnown(algorithm)) return kHashUnknownAlgorithm;
  context->State = NewState(algorithm);
  return kHashOk;
}

int HashUpdate(THashContext* context, const void* data, std::size_t length) {
  if (context == nullptr) return kHashNoContext;
  // After a HashInit with an unknown algorithm this check answers first, giving kHashNoState;
  // HashFinal checks the algorithm first and gives kHashUnknownAlgorithm.
  if (!context->State) return kHashNoState;
  if (!IsKnown(context->Algorithm)) return kHashUnknownAlgorithm;
  Feed(context->Algorithm, *context->State, static_cast<const unsigned char*>(data), length);
  return kHashOk;
}

int HashFinal(THashContext* context, std::string& digest) {
  if (context == nullptr) return kHashNoContext;
  if (!IsKnown(context->Algorithm)) return kHashUnknownAlgorithm;
  if (!context->State) return kHashNoState;
  digest = Finish(context->Algorithm, *context->State);
  // A second HashFinal therefore returns kHashNoState and leaves the caller's digest as it was.
  context->State.reset();
  return kHashOk;
}

// Each step runs only if the one before succeeded; the first failing code is returned and digest
// stays unchanged.
int HashBuffer(std::int32_t algorithm, const void* data, std::size_t length, std::string& digest) {
  THashContext context;
  int code = HashInit(&context, algorithm);
  if (code == kHashOk) code = HashUpdate(&context, data, length);
  if (code == kHashOk) code = HashFinal(&context, digest);
  return code;
}

}  // namespace kvizor
