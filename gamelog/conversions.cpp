// Text and number conversions. Numbers are read and written digit by digit
// here, never through the C library, so no locale and no runtime's printf
// can change a report byte. Ordinary values take one floating operation;
// the rare rest goes through the exact arithmetic of exact_decimal.cpp.
#include "conversions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "exact_decimal.h"

namespace quillbox {

namespace {

using Limits = std::numeric_limits<Real>;

constexpr int kSignificantDigits = 18;  // digits of a decimal text that make its value
constexpr int kExponentCap = 9999;      // larger written exponents count as this

// Whole numbers below this are exact floating values.
constexpr std::uint64_t kExactWholeLimit = Limits::digits >= 64
                                               ? std::numeric_limits<std::uint64_t>::max()
                                               : std::uint64_t{1} << Limits::digits;

// The largest n for which 10^n is an exact floating value: 5^n must fit the
// significand (the powers of two go into the exponent).
constexpr int ExactPowersOfTen() {
  int count = 0;
  for (std::uint64_t power = 1; power <= kExactWholeLimit / 5; power *= 5) ++count;
  return count;
}
constexpr int kExactPowers = ExactPowersOfTen();

// 10^0 to 10^(Count - 1) in `Number`.
template <typename Number, std::size_t Count>
constexpr std::array<Number, Count> PowersOfTen() {
  std::array<Number, Count> powers{};
  Number power = 1;
  for (Number& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}
constexpr auto kPowersOfTen = PowersOfTen<Real, kExactPowers + 1>();
constexpr auto kPowersOfTenWhole = PowersOfTen<std::uint64_t, kSignificantDigits + 1>();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a digit of any base up to 36; -1 for any other byte.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

// The based whole number after an "&": &H hexadecimal, &O or &Q octal, &B
// binary, & and a digit octal. A value that needs more than 64 bits gives 0;
// unless its first digit is 0, one with the top bit of 16, 32 or 64 bits set
// (the smallest of those widths that holds it) is read as negative two's
// complement of that width.
Real BasedNumber(const char* p, const char* end) {
  if (p == end) return 0;
  int bits_per_digit = 3;
  switch (*p) {
    case 'H':
    case 'h':
      bits_per_digit = 4;
      ++p;
      break;
    case 'O':
    case 'o':
    case 'Q':
    case 'q':
      ++p;
      break;
    case 'B':
    case 'b':
      bits_per_digit = 1;
      ++p;
      break;
    default:
      if (!IsDigit(*p)) return 0;  // "&" then a digit: octal digits begin right here
  }
  const char* first = p;
  std::uint64_t value = 0;
  bool too_wide = false;
  for (; p != end; ++p) {
    const int digit = DigitValue(*p);
    if (digit < 0 || digit >= (1 << bits_per_digit)) break;
    too_wide = too_wide || (value >> (64 - bits_per_digit)) != 0;
    value = (value << bits_per_digit) | static_cast<std::uint64_t>(digit);
  }
  if (p == first || too_wide) return 0;
  if (*first != '0') {
    if (value <= 0xFFFF) {
      if (value & 0x8000) return static_cast<Real>(static_cast<std::int64_t>(value) - 0x10000);
    } else if (value <= 0xFFFFFFFF) {
      if (value & 0x80000000) {
        return static_cast<Real>(static_cast<std::int64_t>(value) - 0x100000000);
      }
    } else if (value >> 63) {
      return static_cast<Real>(static_cast<std::int64_t>(value));
    }
  }
  return static_cast<Real>(value);
}

// The exponent after the mantissa, from the letter on; 0 when no digit
// follows the letter and its sign.
int ExponentPart(const char* p, const char* end) {
  if (p == end || (*p != 'E' && *p != 'e' && *p != 'D' && *p != 'd')) return 0;
  ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  int exponent = 0;
  for (; p != end && IsDigit(*p); ++p) {
    exponent = std::min(exponent * 10 + (*p - '0'), kExponentCap + 1);
  }
  exponent = std::min(exponent, kExponentCap);
  return negative ? -exponent : exponent;
}

}  // namespace

Real TextToNumber(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && (*p == ' ' || *p == '\t' || *p == '\n')) ++p;
  if (p != end && *p == '&') return BasedNumber(p + 1, end);
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';

  // The value is digits * 10^exp10. Leading zeros are no significant digits;
  // past the 18th, digits before the point still raise the magnitude and
  // digits after it are dropped.
  std::uint64_t digits = 0;
  int significant = 0;
  std::int64_t exp10 = 0;
  bool point = false;
  for (; p != end; ++p) {
    if (*p == '.' && !point) {
      point = true;
      continue;
    }
    if (!IsDigit(*p)) break;
    if (significant == 0 && *p == '0') {
      exp10 -= point ? 1 : 0;
    } else if (significant < kSignificantDigits) {
      digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
      ++significant;
      exp10 -= point ? 1 : 0;
    } else {
      exp10 += point ? 0 : 1;
    }
  }
  // Zero carries no sign: "-0" reads as the 0 that every other zero is.
  if (digits == 0) return 0;
  exp10 += ExponentPart(p, end);

  Real value;
  if (digits < kExactWholeLimit && exp10 >= -kExactPowers && exp10 <= kExactPowers) {
    // Both operands are exact, so the one rounding is the only one.
    value = static_cast<Real>(digits);
    if (exp10 > 0) value *= kPowersOfTen[exp10];
    if (exp10 < 0) value /= kPowersOfTen[-exp10];
  } else {
    value = DecimalToReal(digits, exp10);
    if (value == 0) return 0;  // below the smallest value: the unsigned 0 again
  }
  return negative ? -value : value;
}

namespace {

// A blank or "-" and the digits of a whole number, as number-to-text writes it.
std::string WholeText(std::int64_t whole) {
  char buffer[24];
  char* p = buffer + sizeof buffer;
  std::uint64_t magnitude =
      whole < 0 ? 0 - static_cast<std::uint64_t>(whole) : static_cast<std::uint64_t>(whole);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  *--p = whole < 0 ? '-' : ' ';
  return std::string(p, buffer + sizeof buffer);
}

// The decimal digits of a positive whole number, most significant first;
// gives their count.
int WriteDigits(std::uint64_t value, char* out) {
  char reversed[20];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  std::reverse_copy(reversed, reversed + count, out);
  return count;
}

// Number-to-text of a value that is not a whole number in the written range:
// `places` significant digits, the next digit alone deciding the rounding,
// fixed form while it needs at most `places` digit places, exponent form
// otherwise.
std::string RoundedText(Real value, int places) {
  const bool negative = value < 0;
  const Decimal18 decimal = RealToDecimal18(negative ? -value : value);
  std::uint64_t kept = decimal.digits / kPowersOfTenWhole[kSignificantDigits - places - 1];
  const unsigned deciding = static_cast<unsigned>(kept % 10);
  kept /= 10;
  if (deciding > 5 || (deciding == 5 && (kept & 1) != 0)) ++kept;
  int exp10 = decimal.exp10 + kSignificantDigits - places;  // value ~ kept * 10^exp10
  if (kept == kPowersOfTenWhole[places]) {
    kept /= 10;
    ++exp10;
  }
  for (; kept % 10 == 0; kept /= 10) ++exp10;

  char digits[20];
  const int count = WriteDigits(kept, digits);
  const int lead = exp10 + count - 1;  // power of ten of the first digit
  std::string text(1, negative ? '-' : ' ');
  if (lead >= 0 && lead < places) {
    const int whole_digits = lead + 1;
    text.append(digits, static_cast<std::size_t>(std::min(count, whole_digits)));
    if (count <= whole_digits) {
      text.append(static_cast<std::size_t>(whole_digits - count), '0');
    } else {
      text += '.';
      text.append(digits + whole_digits, static_cast<std::size_t>(count - whole_digits));
    }
  } else if (lead < 0 && -lead - 1 + count <= places) {
    text += '.';
    text.append(static_cast<std::size_t>(-lead - 1), '0');
    text.append(digits, static_cast<std::size_t>(count));
  } else {
    text += digits[0];
    if (count > 1) {
      text += '.';
      text.append(digits + 1, static_cast<std::size_t>(count - 1));
    }
    text += 'E';
    text += lead < 0 ? '-' : '+';
    char exponent[20];
    text.append(exponent, static_cast<std::size_t>(WriteDigits(
                              static_cast<std::uint64_t>(lead < 0 ? -lead : lead), exponent)));
  }
  return text;
}

// Infinite values never reach these conversions from the reports; they are
// written as a sign and "Infinity" so that they cannot pass for a number.
std::string InfinityText(Real value, bool blank_before_positive) {
  if (value < 0) return "-Infinity";
  return blank_before_positive ? " Infinity" : "Infinity";
}

std::string NumberText(Real value, int places, std::int64_t largest_whole) {
  if (std::isnan(value)) return " 0";
  if (std::isinf(value)) return InfinityText(value, true);
  const Real largest = static_cast<Real>(largest_whole);
  if (value >= -largest && value <= largest) {
    const auto whole = static_cast<std::int64_t>(value);
    if (static_cast<Real>(whole) == value) return WholeText(whole);
  }
  return RoundedText(value, places);
}

}  // namespace

std::string NumberToText(Real value) { return NumberText(value, 7, 9'999'999); }

std::string NumberToText15(Real value) { return NumberText(value, 15, 999'999'999'999'999); }

std::string FormatThreeDecimals(Real value) {
  if (std::isnan(value)) return "0.000";
  if (std::isinf(value)) return InfinityText(value, false);
  const bool negative = value < 0;
  std::string thousandths;  // the value in thousandths, as digits
  if (value == 0) {
    thousandths = "0";
  } else {
    const Decimal18 decimal = RealToDecimal18(negative ? -value : value);
    char digits[20];
    const int shift = decimal.exp10 + 3;  // value * 1000 = digits * 10^shift
    if (shift >= 0) {
      thousandths.assign(digits, static_cast<std::size_t>(WriteDigits(decimal.digits, digits)));
      thousandths.append(static_cast<std::size_t>(shift), '0');
    } else {
      // Beyond 18 places the 18 digits are all below half a thousandth.
      std::uint64_t whole = 0;
      if (-shift <= kSignificantDigits) {
        const std::uint64_t divisor = kPowersOfTenWhole[-shift];
        const std::uint64_t rest = decimal.digits % divisor;
        whole = decimal.digits / divisor;
        if (2 * rest > divisor || (2 * rest == divisor && (whole & 1) != 0)) ++whole;
      }
      thousandths.assign(digits, static_cast<std::size_t>(WriteDigits(whole, digits)));
    }
  }
  if (thousandths.size() < 4) thousandths.insert(0, 4 - thousandths.size(), '0');
  thousandths.insert(thousandths.size() - 3, 1, '.');
  return negative ? "-" + thousandths : thousandths;
}

std::string Substring(std::string_view text, std::int64_t start, std::int64_t length) {
  const auto size = static_cast<std::int64_t>(text.size());
  if (start <= 0 || start > size || length <= 0) return std::string();
  const std::int64_t count = std::min(length, size - start + 1);
  return std::string(
      text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

std::int64_t Find(std::int64_t start, std::string_view text, std::string_view look_for) {
  if (start <= 0 || text.empty() || start > static_cast<std::int64_t>(text.size())) return 0;
  // An empty text to look for is found at the start itself.
  const std::size_t found = text.find(look_for, static_cast<std::size_t>(start - 1));
  return found == std::string_view::npos ? 0 : static_cast<std::int64_t>(found) + 1;
}

std::string CharText(int code) { return std::string(1, static_cast<char>(code & 0xFF)); }

std::string Join(std::string_view first, std::string_view second) {
  std::string joined;
  joined.reserve(first.size() + second.size());
  joined.append(first);
  joined.append(second);
  return joined;
}

std::int64_t Length(std::string_view text) { return static_cast<std::int64_t>(text.size()); }

int FirstCharCode(std::string_view text) {
  return text.empty() ? -1 : static_cast<unsigned char>(text.front());
}

bool TextEquals(std::string_view first, std::string_view second) { return first == second; }

std::int32_t RoundToInt32(Real value) {
  // Values that round outside the 32-bit range, and the undefined value
  // (which fails both comparisons), give the "integer indefinite"
  // -2147483648.
  if (!(value >= -2147483648.5L && value < 2147483647.5L))
    return std::numeric_limits<std::int32_t>::min();
  const Real below = std::floor(value);
  const Real fraction = value - below;  // exact: both lie within 2^32
  std::int64_t whole = static_cast<std::int64_t>(below);
  if (fraction > 0.5L || (fraction == 0.5L && (whole & 1) != 0)) ++whole;
  return static_cast<std::int32_t>(whole);
}

}  // namespace quillbox
