/*
 * Computes a * b / c through a 64-bit product, rounding halves away from zero. A zero divisor or a
 * result beyond 32 bits gives -1, which can also be a genuine result.
 */
#include "platform/mul_div.h"

#include <cstdlib>
#include <limits>

namespace kvizor {

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
  if (c == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  const bool negative = (product < 0) != (c < 0);
  // |product| <= 2^62 and |c| <= 2^31, so the halved rounding fits in 64 bits.
  const std::uint64_t magnitude =
      product < 0 ? 0 - static_cast<std::uint64_t>(product) : static_cast<std::uint64_t>(product);
  const std::uint64_t divisor =
      static_cast<std::uint64_t>(std::llabs(static_cast<std::int64_t>(c)));
  // Adding half a divisor, with both sides doubled to stay whole: 5 / 2 becomes (10 + 2) / 4 = 3,
  // and -5 / 2 gives -3.
  const std::uint64_t quotient = (2 * magnitude + divisor) / (2 * divisor);
  const std::int64_t result =
      negative ? -static_cast<std::int64_t>(quotient) : static_cast<std::int64_t>(quotient);
  if (result > std::numeric_limits<std::int32_t>::max() ||
      result < std::numeric_limits<std::int32_t>::min()) {
    return -1;
  }
  return static_cast<std::int32_t>(result);
}

}  // namespace kvizor
