// The exact decimal <-> binary arithmetic behind the number conversions,
// checked against the C library's correctly rounded reading (strtold) and
// printing (%.17Le), both independent of our code, over the whole range.
#include "exact_decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ios>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "conversions.h"

namespace quillbox {
namespace {

using Limits = std::numeric_limits<Real>;

// Hex floats show every bit of the significand, so a mismatch in the last place stays visible in a
// failure message where a rounded decimal print could look the same on both sides.
std::string Hex(Real value) {
  std::ostringstream out;
  out << std::hexfloat << value;
  return out.str();
}

// A decimal text of 1 to `max_digits` digits with a point somewhere (or
// none) and an exponent drawn from ordinary, huge, tiny and edge ranges.
std::string RandomDecimalText(std::mt19937_64& random, int max_digits) {
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> count_pick(1, max_digits);
  const int count = count_pick(random);
  std::string text = random() % 2 ? "" : "-";
  // The remainder is 0 to 8, so the first digit is '1' to '9' and every digit of the text is
  // significant; the 18-digit limit in the reading test depends on this.
  std::string digits(1, static_cast<char>('1' + digit(random) % 9));
  for (int i = 1; i < count; ++i) digits += static_cast<char>('0' + digit(random));
  // The draw runs from 0 to count + 1: with "123", 0 gives ".123", 3 gives "123." and 4 leaves the
  // digits without a point.
  const int point = static_cast<int>(random() % (count + 2));  // count + 1: no point
  if (point <= count) digits.insert(static_cast<std::size_t>(point), 1, '.');
  text += digits;
  int exponent = 0;
  switch (random() % 5) {
    case 0:
      exponent = std::uniform_int_distribution<int>(-30, 30)(random);
      break;
    case 1:
      // Around the smallest subnormal, about 3.6e-4951, so texts fall on both sides of underflow
      // to zero.
      exponent = std::uniform_int_distribution<int>(-4970, -4920)(random);
      break;
    case 2:
      // Around the largest finite value, about 1.19e4932, so some texts overflow and both readers
      // must then return infinity.
      exponent = std::uniform_int_distribution<int>(4900, 4935)(random);
      break;
    case 3:
      exponent = std::uniform_int_distribution<int>(-4970, 4940)(random);
      break;
    default:
      return text;
  }
  return text + "e" + std::to_string(exponent);
}

TEST(ExactDecimal, ReadingMatchesTheLibrary) {
  std::mt19937_64 random(4932);
  for (int i = 0; i < 20000; ++i) {
    // At most 18 digits, so no digit is cut and the library's reading of the same text is the
    // expected value.
    const std::string text = RandomDecimalText(random, 18);
    const Real expected = std::strtold(text.c_str(), nullptr);
    const Real value = TextToNumber(text);
    ASSERT_EQ(value, expected) << text << ": " << Hex(value) << " vs " << Hex(expected);
  }
}

// Digits past the 18th significant one read as zeros before the point and
// are dropped after it; either way the value is that of the text with those
// digits turned into zeros.
TEST(ExactDecimal, ReadingCutsAfterEighteenDigits) {
  std::mt19937_64 random(18);
  for (int i = 0; i < 5000; ++i) {
    const std::string text = RandomDecimalText(random, 40);
    std::string cut = text;
    int significant = 0;
    // Digits are overwritten in place, which keeps the length and thus the place of the point and
    // the exponent. For example, 12345678901234567890 becomes 12345678901234567800.
    for (char& c : cut) {
      // The exponent's digits must neither be counted nor zeroed, or the scale would change.
      if (c == 'e') break;
      if (c < '0' || c > '9') continue;
      if (significant > 0 || c != '0') ++significant;
      if (significant > 18) c = '0';
    }
    const Real expected = std::strtold(cut.c_str(), nullptr);
    const Real value = TextToNumber(text);
    ASSERT_EQ(value, expected) << text << ": " << Hex(value) << " vs " << Hex(expected);
  }
}

// The exact path and the one-operation path must agree wherever both apply.
TEST(ExactDecimal, ExactPathAgreesWithOneOperation) {
  std::mt19937_64 random(27);
  // Up to 18 digits fit in 60 bits, so the conversion to Real below is exact.
  std::uniform_int_distribution<std::uint64_t> digits_pick(1, 999'999'999'999'999'999ULL);
  std::uniform_int_distribution<int> exponent_pick(-27, 27);
  // First three values exactly halfway between two neighbours (3 * 5^27,
  // 13 * 5^26 and 63 * 5^25 each need 65 bits), then random ones.
  const std::uint64_t halfway_digits[] = {3, 13, 63};
  const int halfway_exponents[] = {27, 26, 25};
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t digits = i < 3 ? halfway_digits[i] : digits_pick(random);
    const int exp10 = i < 3 ? halfway_exponents[i] : exponent_pick(random);
    // Volatile forces a load at run time, so the one multiplication or division is not folded in
    // advance.
    volatile Real value = static_cast<Real>(digits);
    Real power = 1;
    for (int k = 0; k < (exp10 < 0 ? -exp10 : exp10); ++k) power *= 10;  // exact to 10^27
    // Both operands are exact, so the single operation rounds once and gives the correctly rounded
    // result. A negative exponent divides, because a power such as 10^-1 is itself inexact in
    // binary.
    const Real expected = exp10 < 0 ? value / power : value * power;
    const Real exact = DecimalToReal(digits, exp10);
    ASSERT_EQ(exact, expected) << digits << "e" << exp10 << ": " << Hex(exact) << " vs "
                               << Hex(expected);
  }
}

TEST(ExactDecimal, ReadingRangeEnds) {
  EXPECT_EQ(DecimalToReal(0, 12345), 0);
  // Exponents this large do not fit in 32 bits; they must still end in infinity or zero.
  EXPECT_EQ(DecimalToReal(1, 1'000'000'000'000LL), Limits::infinity());
  EXPECT_EQ(DecimalToReal(1, -1'000'000'000'000LL), 0);
  // This is about 1e-4951, less than half the smallest subnormal, so it rounds to zero.
  EXPECT_EQ(DecimalToReal(999'999'999'999'999'999ULL, -4969), 0);
  // The largest finite value is about 1.189731495357231765e4932, between this decimal and the next
  // one tested, which is one lower in its 18th digit.
  EXPECT_EQ(DecimalToReal(118973149535723177ULL, 4915), Limits::infinity());  // rounds past max
  const Real below_largest = DecimalToReal(118973149535723176ULL, 4915);
  EXPECT_LT(below_largest, Limits::max());
  EXPECT_EQ(below_largest, 1.18973149535723176e4932L);
  EXPECT_EQ(DecimalToReal(364519953188247460ULL, -4968), Limits::denorm_min());
}

// Gets 18 digits from one digit before the point and 17 after it. For 0.5 the text is
// 5.00000000000000000e-01, giving digits 500000000000000000 and exp10 -1 - 17 = -18. The value
// must be positive and finite: a minus sign would shift the fixed positions, and infinity has no
// 'e' to find.
Decimal18 LibraryDigits(Real value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17Le", value);
  const std::string text(buffer);
  const std::size_t e = text.find('e');
  const std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  Decimal18 decimal;
  decimal.digits = std::stoull(digits);
  decimal.exp10 = std::stoi(text.substr(e + 1)) - 17;
  return decimal;
}

TEST(ExactDecimal, DigitsMatchTheLibrary) {
  std::mt19937_64 random(16445);
  // The lower end reaches below the smallest subnormal, 2^-16445, while the upper end keeps a
  // 64-bit significand just under 2^16384.
  std::uniform_int_distribution<int> wide(Limits::min_exponent - 64 - 64,
                                          Limits::max_exponent - 64);
  std::uniform_int_distribution<int> near_one(-200, 200);
  for (int i = 0; i < 6000; ++i) {
    // The top bit is set, so the significand uses all 64 bits and the scale alone fixes the
    // magnitude.
    const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
    // Subtracting 63 cancels the weight of the top bit, so even rounds give values from 2^-200 to
    // just under 2^201.
    const int scale = i % 2 ? wide(random) : near_one(random) - 63;
    const Real value = std::ldexp(static_cast<Real>(significand), scale);
    // The lowest scales can round to zero, which has no leading nonzero digit to compare.
    if (value == 0 || std::isinf(value)) continue;
    const Decimal18 expected = LibraryDigits(value);
    const Decimal18 decimal = RealToDecimal18(value);
    ASSERT_EQ(decimal.digits, expected.digits) << Hex(value);
    ASSERT_EQ(decimal.exp10, expected.exp10) << Hex(value);
  }
}

TEST(ExactDecimal, DigitsOfKnownValues) {
  struct Case {
    const char* name;
    Real value;
    std::uint64_t digits;
    int exp10;
  };
  // Digits hold exactly 18 places, so the value is digits * 10^exp10. Rounding
  // 999999999999999999.75 gives 10^18, one place too many, hence 10^17 with exponent 1. The
  // largest value's digits are rounded up, so reading them back overflows, as ReadingRangeEnds
  // expects.
  const Case cases[] = {
      {"one", 1, 100'000'000'000'000'000ULL, -17},
      {"one tenth, just above", 0.1L, 100'000'000'000'000'000ULL, -18},
      {"two thirds", 2.0L / 3, 666'666'666'666'666'667ULL, -18},
      {"2^64, cut", 18446744073709551616.0L, 184'467'440'737'095'516ULL, 2},
      {"19th digit 5 exactly, to even", 100000000000000000.5L, 100'000'000'000'000'000ULL, 0},
      {"19th digit 5 exactly, up to even", 100000000000000001.5L, 100'000'000'000'000'002ULL, 0},
      {"half past 18 digits, to even", 500000000000000000.5L, 500'000'000'000'000'000ULL, 0},
      {"half past 18 digits, up to even", 500000000000000001.5L, 500'000'000'000'000'002ULL, 0},
      {"carry to a new digit", 999999999999999999.75L, 100'000'000'000'000'000ULL, 1},
      {"largest", Limits::max(), 118'973'149'535'723'177ULL, 4915},
      {"smallest subnormal", Limits::denorm_min(), 364'519'953'188'247'460ULL, -4968},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decimal18 decimal = RealToDecimal18(c.value);
    EXPECT_EQ(decimal.digits, c.digits);
    EXPECT_EQ(decimal.exp10, c.exp10);
  }
}

}  // namespace
}  // namespace quillbox
