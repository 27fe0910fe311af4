#pragma once
// Multiply-then-divide of every percentage: the product is taken in 64 bits.
#include <cstdint>

namespace kvizor {

// a * b / c rounded to the nearest integer, halves away from zero. Returns -1
// when c is 0 or when the quotient does not fit in 32 bits.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

}  // namespace kvizor
