// Exact decimal <-> binary conversion by whole-number arithmetic: the value is
// held as a quotient of two big whole numbers, and the digits or bits are
// taken from that quotient by long division, so no step rounds before the
// last one. Slow next to one floating operation, and used only where one
// floating operation cannot give the exact answer.
#include "exact_decimal.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>

namespace quillbox {

namespace {

using Limits = std::numeric_limits<Real>;

// Quotient bits are gathered in a 64-bit word.
static_assert(Limits::radix == 2 && Limits::digits <= 64,
              "the floating value must have a binary significand of at most 64 bits");

constexpr std::uint64_t kTen17 = 100'000'000'000'000'000ULL;
constexpr std::uint64_t kTen18 = 1'000'000'000'000'000'000ULL;

// Exponent of the last significand bit of the smallest subnormal value.
constexpr int kLowestBitExponent = Limits::min_exponent - Limits::digits;

// The largest working numbers come from the smallest values: a power of ten
// of about 4,970 places (16,511 bits) for a text, or 2^16,445 beside the
// significand of a subnormal value, each shifted by up to two significands
// in the long division. The capacity keeps a wide margin above that.
constexpr int kCapacityBits = -kLowestBitExponent + 4 * Limits::digits + 512;

// A whole number of at most kCapacityBits bits, least significant limb first.
class BigNumber {
 public:
  explicit BigNumber(std::uint64_t value) {
    limb_[0] = static_cast<std::uint32_t>(value);
    limb_[1] = static_cast<std::uint32_t>(value >> 32);
    size_ = limb_[1] != 0 ? 2 : (limb_[0] != 0 ? 1 : 0);
  }

  // Copies only the limbs in use.
  BigNumber(const BigNumber& other) : size_(other.size_) {
    std::copy(other.limb_, other.limb_ + other.size_, limb_);
  }
  BigNumber& operator=(const BigNumber&) = delete;

  bool IsZero() const { return size_ == 0; }

  int BitLength() const {
    return size_ == 0 ? 0 : (size_ - 1) * 32 + std::bit_width(limb_[size_ - 1]);
  }

  void MultiplySmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      carry += static_cast<std::uint64_t>(limb_[i]) * factor;
      limb_[i] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    if (carry != 0) Append(static_cast<std::uint32_t>(carry));
  }

  void MultiplyPowerOfTen(std::int64_t exponent) {
    constexpr std::uint32_t kPowers[] = {1,      10,      100,      1000,     10000,
                                         100000, 1000000, 10000000, 100000000};
    for (; exponent >= 9; exponent -= 9) MultiplySmall(1'000'000'000);
    if (exponent > 0) MultiplySmall(kPowers[exponent]);
  }

  void ShiftLeft(int bits) {
    if (size_ == 0 || bits == 0) return;
    const int limbs = bits / 32;
    const int rest = bits % 32;
    assert((BitLength() + bits + 31) / 32 <= kLimbs);
    if (rest != 0) {
      const std::uint32_t top = limb_[size_ - 1] >> (32 - rest);
      for (int i = size_ - 1; i > 0; --i) {
        limb_[i] = (limb_[i] << rest) | (limb_[i - 1] >> (32 - rest));
      }
      limb_[0] <<= rest;
      if (top != 0) Append(top);
    }
    if (limbs != 0) {
      std::copy_backward(limb_, limb_ + size_, limb_ + size_ + limbs);
      std::fill(limb_, limb_ + limbs, 0U);
      size_ += limbs;
    }
  }

  void ShiftRightOne() {
    for (int i = 0; i + 1 < size_; ++i) limb_[i] = (limb_[i] >> 1) | (limb_[i + 1] << 31);
    if (size_ != 0 && (limb_[size_ - 1] >>= 1) == 0) --size_;
  }

  // *this -= other; *this must not be smaller than other.
  void Subtract(const BigNumber& other) {
    std::int64_t borrow = 0;
    for (int i = 0; i < size_; ++i) {
      std::int64_t difference =
          static_cast<std::int64_t>(limb_[i]) - borrow - (i < other.size_ ? other.limb_[i] : 0);
      borrow = difference < 0 ? 1 : 0;
      limb_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    assert(borrow == 0);
    while (size_ != 0 && limb_[size_ - 1] == 0) --size_;
  }

  friend int Compare(const BigNumber& a, const BigNumber& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i) {
      if (a.limb_[i] != b.limb_[i]) return a.limb_[i] < b.limb_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  static constexpr int kLimbs = (kCapacityBits + 31) / 32;

  void Append(std::uint32_t limb) {
    assert(size_ < kLimbs);
    limb_[size_++] = limb;
  }

  std::uint32_t limb_[kLimbs];  // only the first size_ limbs are meaningful
  int size_;                    // no leading zero limb
};

// The quotient of numerator / denominator, which must be below 2^64; the
// numerator is left holding the remainder.
std::uint64_t DivideInPlace(BigNumber& numerator, const BigNumber& denominator) {
  BigNumber step = denominator;
  step.ShiftLeft(63);
  std::uint64_t quotient = 0;
  for (int bit = 63; bit >= 0; --bit) {
    if (Compare(numerator, step) >= 0) {
      numerator.Subtract(step);
      quotient |= std::uint64_t{1} << bit;
    }
    step.ShiftRightOne();
  }
  return quotient;
}

// Whether a quotient whose remainder is `remainder` (below `denominator`)
// goes up to the nearest whole number, halfway cases to the even one.
bool RoundsUp(BigNumber& remainder, const BigNumber& denominator, bool quotient_odd) {
  remainder.ShiftLeft(1);
  const int order = Compare(remainder, denominator);
  return order > 0 || (order == 0 && quotient_odd);
}

int DigitCount(std::uint64_t value) {
  int count = 1;
  for (; value >= 10; value /= 10) ++count;
  return count;
}

}  // namespace

Real DecimalToReal(std::uint64_t digits, std::int64_t exp10) {
  assert(digits < kTen18);
  if (digits == 0) return 0;
  // Values that are certainly out of range are settled before any big
  // number is built, which also bounds the size of the big numbers.
  const std::int64_t lead = DigitCount(digits) - 1 + exp10;  // value >= 10^lead
  if (lead > Limits::max_exponent10) return Limits::infinity();
  if (lead < Limits::min_exponent10 - Limits::digits10 - 4) return 0;

  BigNumber numerator(digits);
  BigNumber denominator(1);
  if (exp10 >= 0) {
    numerator.MultiplyPowerOfTen(exp10);
  } else {
    denominator.MultiplyPowerOfTen(-exp10);
  }

  // Binary exponent of the value: 2^top <= value < 2^(top + 1).
  int top = numerator.BitLength() - denominator.BitLength();
  {
    BigNumber a = numerator;
    BigNumber b = denominator;
    if (top >= 0)
      b.ShiftLeft(top);
    else
      a.ShiftLeft(-top);
    if (Compare(a, b) < 0) --top;
  }
  if (top >= Limits::max_exponent) return Limits::infinity();
  // Subnormal values keep fewer bits: their last bit has a fixed weight.
  const int precision = std::min(Limits::digits, top - kLowestBitExponent + 1);
  if (precision < 0) return 0;  // below half the smallest subnormal

  // Scale so that the quotient holds exactly `precision` bits.
  const int shift = precision - 1 - top;
  if (shift >= 0)
    numerator.ShiftLeft(shift);
  else
    denominator.ShiftLeft(-shift);
  std::uint64_t significand = DivideInPlace(numerator, denominator);
  int scale = -shift;
  if (RoundsUp(numerator, denominator, (significand & 1) != 0)) {
    if (significand == std::numeric_limits<std::uint64_t>::max()) {
      significand = std::uint64_t{1} << 63;
      ++scale;
    } else {
      ++significand;
    }
  }
  // Exact: the significand fits, and ldexp only overflows to infinity.
  return std::ldexp(static_cast<Real>(significand), scale);
}

Decimal18 RealToDecimal18(Real value) {
  assert(value > 0 && std::isfinite(value));
  int binary_exponent = 0;
  const Real fraction = std::frexp(value, &binary_exponent);  // in [0.5, 1)
  std::uint64_t significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  int scale = binary_exponent - 64;  // value = significand * 2^scale
  const int zeros = std::countr_zero(significand);
  significand >>= zeros;
  scale += zeros;

  // value >= 2^(binary_exponent - 1), so this is floor(log10(value)) or one
  // less; the quotient below then has 18 or 19 digits.
  const int lower_log10 =
      static_cast<int>(std::floor((binary_exponent - 1) * 0.30102999566398119521));
  std::int32_t exp10 = lower_log10 - 17;

  BigNumber numerator(significand);
  BigNumber denominator(1);
  if (scale >= 0)
    numerator.ShiftLeft(scale);
  else
    denominator.ShiftLeft(-scale);
  if (exp10 >= 0)
    denominator.MultiplyPowerOfTen(exp10);
  else
    numerator.MultiplyPowerOfTen(-exp10);

  const std::uint64_t quotient = DivideInPlace(numerator, denominator);
  assert(quotient >= kTen17);
  Decimal18 result;
  bool up = false;
  if (quotient >= kTen18) {
    // Nineteen digits: the last one and the remainder decide together.
    const unsigned last = static_cast<unsigned>(quotient % 10);
    result.digits = quotient / 10;
    ++exp10;
    up = last > 5 || (last == 5 && (!numerator.IsZero() || (result.digits & 1) != 0));
  } else {
    result.digits = quotient;
    up = RoundsUp(numerator, denominator, (result.digits & 1) != 0);
  }
  if (up && ++result.digits == kTen18) {
    result.digits = kTen17;
    ++exp10;
  }
  result.exp10 = exp10;
  return result;
}

}  // namespace quillbox
