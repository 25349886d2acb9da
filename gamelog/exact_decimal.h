// Exact conversions between decimal digits and floating values, for the
// inputs that the quick paths of the text and number conversions cannot round
// exactly by one floating operation. Working numbers live on the stack:
// nothing here allocates, throws or depends on the locale.
#pragma once

#include <cstdint>

#include "conversions.h"

namespace quillbox {

// A positive value written as 18 significant decimal digits:
// digits * 10^exp10, with digits from 10^17 to 10^18 - 1.
struct Decimal18 {
  std::uint64_t digits = 0;
  std::int32_t exp10 = 0;
};

// The floating value nearest to digits * 10^exp10, halfway cases to the even
// significand, subnormal results included. Gives 0 when digits is 0 or the
// value lies below half the smallest subnormal, and +infinity when it lies
// beyond the largest finite value. digits must be below 10^18; any exp10 is
// accepted.
Real DecimalToReal(std::uint64_t digits, std::int64_t exp10);

// The exact decimal expansion of `value` rounded to 18 significant digits,
// to the nearest, halfway cases to the even last digit. `value` must be
// finite and greater than 0.
Decimal18 RealToDecimal18(Real value);

}  // namespace quillbox
