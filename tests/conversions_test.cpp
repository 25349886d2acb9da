// Text and number conversions: every written case, the edge cases of each
// rule, and sweeps against results built independently in the test (whole
// numbers through std::to_string, quotients through integer arithmetic).
#include "conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "arithmetic.h"

namespace quillbox {
namespace {

// Every test of this program runs in the programs' arithmetic mode.
class ArithmeticModeEnvironment : public ::testing::Environment {
 public:
  // Called once by the test framework before the first test runs, so the tests need not set the
  // mode themselves.
  void SetUp() override { SetArithmeticMode(); }
};
// The variable exists for its initializer, which registers the environment before main starts the
// tests. The framework takes over the object and deletes it, so it must not be deleted here.
const ::testing::Environment* const kArithmeticMode =
    ::testing::AddGlobalTestEnvironment(new ArithmeticModeEnvironment);

using Limits = std::numeric_limits<Real>;

// text is only a view. A string built at run time has to be a named variable that outlives the
// case; a temporary would leave the view dangling.
struct ReadCase {
  const char* name;
  std::string_view text;
  Real value;
};

// Compares for exact equality, without a tolerance, so an error in the last binary digit fails.
// Zero and negative zero compare equal here, which is why the sign of zero has a test of its own.
void ExpectReads(const ReadCase& c) {
  SCOPED_TRACE(c.name);
  const Real value = TextToNumber(c.text);
  EXPECT_EQ(value, c.value) << "text \"" << std::string(c.text) << "\"";
}

// Blanks, tabs and line feeds in front are skipped, but a carriage return is not. Reading then
// stops at the first character that cannot continue the number, and what came before it counts:
// 12ab gives 12 and 1,000 gives 1. Text without a number in front gives 0.
TEST(TextToNumber, WrittenCases) {
  const ReadCase cases[] = {
      {"digit 7", "7", 7},
      {"digits 1 0", "10", 10},
      {"blank then 12", " 12", 12},
      {"tab, line feed, 7", "\t\n7", 7},
      {"carriage return, 5", "\r5", 0},
      {"empty", "", 0},
      {"open parenthesis", "(", 0},
      {"open parenthesis, 1", "(1", 0},
      {"1 then close parenthesis", "1)", 1},
      {"0 then close parenthesis", "0)", 0},
      {"letter", "x", 0},
      {"12 then letters", "12ab", 12},
      {"5 blank 6", "5 6", 5},
      {"minus 3", "-3", -3},
      {"plus 4", "+4", 4},
      {"two minus signs", "--5", 0},
      {"1.5", "1.5", 1.5L},
      {".5", ".5", 0.5L},
      {"1..5", "1..5", 1},
      {"1,000", "1,000", 1},
      {"1E3", "1E3", 1000},
      {"1e-3", "1e-3", 0.001L},
      {"1d2", "1d2", 100},
      {"1e with nothing after it", "1e", 1},
  };
  for (const ReadCase& c : cases) ExpectReads(c);
}

// Expected values are literals, which the compiler rounds correctly, so a
// fraction that is not exact in binary checks the rounding as well.
TEST(TextToNumber, MantissaAndExponentForms) {
  // The digits must follow the sign directly, so a minus, a blank and 5 give 0. An exponent letter
  // without digits behind it is ignored, and 4e+ stays 4. The halfway case is 3e27: without its
  // factors of two it is 3 times 5 to the 27th, an odd number of 65 bits, one more than the 64
  // that Real holds, so it lies exactly between two neighbours.
  const ReadCase cases[] = {
      {"blanks, sign, digits", "   -12.25", -12.25L},
      {"sign then blank", "- 5", 0},
      {"point alone", ".", 0},
      {"sign alone", "-", 0},
      {"trailing point", "7.", 7},
      {"leading zeros", "000123", 123},
      {"zeros after the point", "0.000125", 0.000125L},
      {"point then exponent", "2.e2", 200},
      {"no digit before exponent", "e5", 0},
      {"point and exponent only", ".e5", 0},
      {"capital D", "25D-1", 2.5L},
      {"capital E with plus", "3E+2", 300},
      {"exponent letter and sign only", "4e+", 4},
      {"exponent sign then letter", "4e-x", 4},
      {"blank before exponent", "4 e2", 4},
      {"exponent with leading zeros", "4e0002", 400},
      {"exponent stops at a second sign", "4e2-1", 400},
      {"exponent stops at a point", "4e1.5", 40},
      {"second point after exponent digits", "1.5.5e1", 1.5L},
      {"one tenth", "0.1", 0.1L},
      {"two thirds, 18 digits", "0.666666666666666667", 0.666666666666666667L},
      {"exponent moves the point", "123.456e-5", 123.456e-5L},
      {"large ordinary", "6.02214076e23", 6.02214076e23L},
      {"halfway between neighbours goes to even", "3e27", 3e27L},
      {"carriage return ends the number", "12\r\n", 12},
      {"line feed ends after digits", "12\n3", 12},
      {"tab between sign and digits", "-\t1", 0},
      {"quote is no blank", "\"5\"", 0},
  };
  for (const ReadCase& c : cases) ExpectReads(c);
}

// Only the first 18 significant digits count, and the rest are cut, not rounded. Digits cut before
// the point still hold their place as zeros, so 1234567890123456789 reads as 1234567890123456780.
// Leading zeros do not use up any of the 18, but zeros after the first other digit do.
TEST(TextToNumber, EighteenSignificantDigits) {
  const ReadCase cases[] = {
      {"18 digits kept", "123456789012345678", 123456789012345678.0L},
      {"19th digit before the point counts as zero", "1234567890123456789", 1234567890123456780.0L},
      {"long whole number keeps its magnitude", "99999999999999999999999",
       99999999999999999900000.0L},
      {"19th digit after the point dropped", "0.1234567890123456789", 0.123456789012345678L},
      {"dropped digits never round up", "1.0000000000000000009", 1},
      {"19 nines after the point", "0.9999999999999999999", 0.999999999999999999L},
      {"leading zeros are not significant", "0000000000000000000001", 1},
      {"zeros after the point are not significant", "0.0000000000000000000012345678901234567899",
       1.23456789012345678e-21L},
      {"zeros inside the digits are significant", "100000000000000001000",
       100000000000000001000.0L},
      {"a 19th digit after 17 zeros is cut", "1000000000000000001000", 1e21L},
      {"digits past the 18th, then exponent", "12345678901234567891e-2", 123456789012345678.0L},
  };
  for (const ReadCase& c : cases) ExpectReads(c);
}

TEST(TextToNumber, ExponentCapAndRange) {
  // The cap shows when the mantissa's own point makes up for it.
  const std::string tiny_mantissa = "0." + std::string(9990, '0') + "1";  // 10^-9991
  const std::string huge_mantissa = "1" + std::string(9000, '0');         // 10^9000
  // 10005 is cut to 9999, and with the mantissa of 10^-9991 the result is 10^8. Without the cap it
  // would be 10^14.
  const std::string tiny_capped = tiny_mantissa + "e10005";
  const std::string tiny_at_cap = tiny_mantissa + "e9999";
  // The exponent becomes -9999, so 10^9000 comes down to 10^-999. Taken in full, it would leave 0.
  const std::string huge_capped = huge_mantissa + "e-123456789";
  // Beyond the range the result is an infinity with the number's sign, or 0 at the small end. Half
  // the smallest subnormal is about 1.8226e-4951: 1.8225e-4951 lies below it and gives 0,
  // 1.8226e-4951 lies just above and gives the subnormal. 10^27 is the largest power of ten that
  // Real holds exactly, so 3e28 and 3e-28 are the first to need more than one exact step.
  const ReadCase cases[] = {
      {"exponent above the cap counts as 9999", tiny_capped, 1e8L},
      {"exponent at the cap", tiny_at_cap, 1e8L},
      {"negative exponent capped", huge_capped, 1e-999L},
      {"beyond the largest value", "1e9999", Limits::infinity()},
      {"just beyond the largest value", "1.2e4932", Limits::infinity()},
      {"negative beyond the largest value", "-1e5000", -Limits::infinity()},
      {"largest value cut to 18 digits", "1.18973149535723176502e4932", 1.18973149535723176e4932L},
      {"below the smallest subnormal", "1e-9999", 0},
      {"smallest normal cut to 18 digits", "3.36210314311209350626e-4932",
       3.36210314311209350e-4932L},
      {"smallest subnormal", "3.64519953188247460253e-4951", Limits::denorm_min()},
      {"half the smallest subnormal rounds down", "1.8225e-4951", 0},
      {"above half the smallest subnormal", "1.8226e-4951", Limits::denorm_min()},
      {"subnormal", "1.5e-4940", 1.5e-4940L},
      {"large exponent", "4.4e1000", 4.4e1000L},
      {"small exponent", "-7.25e-1000", -7.25e-1000L},
      {"just past the exact powers", "3e28", 3e28L},
      {"just past the exact powers, negative", "3e-28", 3e-28L},
  };
  for (const ReadCase& c : cases) ExpectReads(c);
}

// A minus sign in front can end in zero in three ways: the digits are zero, the value is too small
// to hold, or no number follows. None of them may leave a negative zero.
TEST(TextToNumber, ZeroHasNoSign) {
  for (std::string_view text : {"-0", "-0.000", "-0e5", "-1e-99999", "-", "-x"}) {
    SCOPED_TRACE(std::string(text));
    const Real value = TextToNumber(text);
    EXPECT_EQ(value, 0);
    // Needed besides the comparison above, because negative zero equals zero.
    EXPECT_FALSE(std::signbit(value));
  }
}

// A value that fills exactly 16, 32 or 64 bits with its top bit set is read as negative: FFFF is
// -1, while 10000 has 17 bits and is 65536. A leading zero digit turns this off, so 0FFFF is
// 65535. More than 64 bits give 0, counted without leading zeros. Octal 100000 is 8 to the 5th, or
// 32768, whose top bit is the 16th, hence -32768.
TEST(TextToNumber, BasedWholeNumbers) {
  const std::string binary_64_ones = "&B" + std::string(64, '1');
  // A one and 64 zeros, the smallest value that needs 65 bits.
  const std::string binary_65_bits = "&B1" + std::string(64, '0');
  const ReadCase cases[] = {
      {"hex", "&H1F", 31},
      {"hex, lower case", "&hff", 255},
      {"hex, mixed digit case", "&HaB", 171},
      {"blanks before the ampersand", "  &H10", 16},
      {"octal with O", "&O17", 15},
      {"octal with Q", "&q17", 15},
      {"octal after a digit", "&17", 15},
      {"binary", "&B1011", 11},
      {"binary, lower case", "&b111", 7},
      {"digits stop at the base", "&O178", 15},
      {"binary stops at 2", "&B1021", 2},
      {"hex stops at G", "&H1G", 1},
      {"8 is no octal digit", "&8", 0},
      {"no digit", "&H", 0},
      {"ampersand alone", "&", 0},
      {"unknown letter", "&X1", 0},
      {"blank after the ampersand", "& H1", 0},
      {"sign before the ampersand", "-&H1", 0},
      {"16-bit top bit set", "&HFFFF", -1},
      {"16-bit smallest", "&H8000", -32768},
      {"16-bit largest positive", "&H7FFF", 32767},
      {"16-bit leading zero", "&H0FFFF", 65535},
      {"past 16 bits", "&H10000", 65536},
      {"32-bit top bit set", "&HFFFFFFFF", -1},
      {"32-bit smallest", "&H80000000", -2147483648.0L},
      {"32-bit largest positive", "&H7FFFFFFF", 2147483647},
      {"32-bit leading zero", "&H0FFFFFFFF", 4294967295.0L},
      {"past 32 bits", "&H100000000", 4294967296.0L},
      {"64-bit top bit set", "&HFFFFFFFFFFFFFFFF", -1},
      {"64-bit smallest", "&H8000000000000000", -9223372036854775808.0L},
      {"64-bit leading zero", "&H0FFFFFFFFFFFFFFFF", 18446744073709551615.0L},
      {"64-bit largest positive", "&H7FFFFFFFFFFFFFFF", 9223372036854775807.0L},
      {"65 bits give 0", "&H10000000000000000", 0},
      {"leading zeros do not count as bits", "&H00000000000000000001", 1},
      {"octal 16-bit top bit set", "&O177777", -1},
      {"octal after a digit, 16-bit", "&100000", -32768},
      {"octal after zero keeps it positive", "&0177777", 65535},
      {"octal 64 bits", "&O1777777777777777777777", -1},
      {"octal 65 bits give 0", "&O3777777777777777777777", 0},
      {"binary 16 bits", "&B1000000000000000", -32768},
      {"binary 64 bits, top bit set", binary_64_ones, -1},
      {"binary 65 bits give 0", binary_65_bits, 0},
      {"no decimal point", "&H1.5", 1},
      {"no exponent", "&H1E2", 482},
  };
  for (const ReadCase& c : cases) ExpectReads(c);
}

// One number and its exact text. The formatting tests for 7 digits, 15 digits and three decimals
// share this type.
struct TextCase {
  const char* name;
  Real value;
  std::string_view text;
};

// The first character is the place of the sign: a blank for zero and above, a minus below. A
// fraction has no zero before its point, so one half is a blank, a point and 5.
TEST(NumberToText, WrittenCases) {
  const TextCase cases[] = {
      {"zero", 0, " 0"},
      {"seven", 7, " 7"},
      {"ten", 10, " 10"},
      {"minus twelve", -12, "-12"},
      {"32767", 32767, " 32767"},
      {"-32768", -32768, "-32768"},
      {"minus one", -1, "-1"},
      {"one half", 0.5L, " .5"},
      {"ten million", 1e7L, " 1E+7"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NumberToText(c.value), c.text);
  }
}

TEST(NumberToText, WholeNumbersInFull) {
  // Whole numbers up to 9999999 either way are written in full. From 10000000 on the exponent form
  // takes over with at most seven digits: 12345678 becomes 1.234568E+7, as its eighth digit 8
  // rounds the seventh up.
  const TextCase cases[] = {
      {"largest in full", 9999999, " 9999999"},
      {"smallest in full", -9999999, "-9999999"},
      {"negative zero", -0.0L, " 0"},
      {"first past the range", 10000001, " 1E+7"},
      {"past the range, rounded", 12345678, " 1.234568E+7"},
      {"large whole", 12345678901.0L, " 1.234568E+10"},
      {"negative past the range", -10000000, "-1E+7"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NumberToText(c.value), c.text);
  }
  // Every whole number of the range, sampled, against the library's digits.
  std::mt19937_64 random(20190328);
  // Both ends belong to the range, so the sample can reach the largest numbers that are still
  // written in full.
  std::uniform_int_distribution<std::int64_t> pick(-9999999, 9999999);
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t whole = pick(random);
    // std::to_string writes the minus itself, so only zero and above need the blank added.
    const std::string expected = (whole >= 0 ? " " : "") + std::to_string(whole);
    // ASSERT stops at the first wrong number; EXPECT could report thousands of them for a single
    // cause.
    ASSERT_EQ(NumberToText(static_cast<Real>(whole)), expected);
  }
}

TEST(NumberToText, RoundedToSevenDigits) {
  // The eighth digit alone decides, and a 5 goes to the even seventh digit. 1.23456659 has eighth
  // digit 5 after an even 6 and stays 1.234566, although the full value is above the half. The
  // smallest subnormal starts 3.6451995, where the odd 9 goes up, carries to 3.645200 and loses
  // its trailing zeros. Numbers below 1 stay in the fixed form while seven places are enough:
  // 0.0012345 needs seven, 0.00012345 needs eight and gets an exponent.
  const TextCase cases[] = {
      {"no zero before the point", 0.25L, " .25"},
      {"negative fraction", -0.25L, "-.25"},
      {"trailing zeros dropped", 1.5L, " 1.5"},
      {"fraction rounded", 1234.5678L, " 1234.568"},
      {"one tenth", 0.1L, " .1"},
      {"one third", 1.0L / 3, " .3333333"},
      {"two thirds", 2.0L / 3, " .6666667"},
      {"eighth digit above 5", 1.2345676L, " 1.234568"},
      {"eighth digit below 5", 1.2345674L, " 1.234567"},
      {"eighth digit 5, odd seventh goes up", 1.2345675L, " 1.234568"},
      {"eighth digit 5, even seventh stays", 1.2345665L, " 1.234566"},
      {"eighth digit alone: later digits do not count", 1.23456659L, " 1.234566"},
      {"eighth digit alone, below 5", 1.23456749999L, " 1.234567"},
      {"rounds to a whole number", 1234567.4L, " 1234567"},
      {"carry into a new digit", 9999999.5L, " 1E+7"},
      {"carry inside the fixed form", 0.99999999L, " 1"},
      {"seven places below 1", 1e-7L, " .0000001"},
      {"eight places below 1", 1e-8L, " 1E-8"},
      {"zeros and digits fit seven places", 0.0012345L, " .0012345"},
      {"zeros and digits need eight places", 0.00012345L, " 1.2345E-4"},
      {"small with seven digits", 0.0001234567L, " 1.234567E-4"},
      {"negative exponent form", -1.5e-8L, "-1.5E-8"},
      {"large exponent", 1.25e300L, " 1.25E+300"},
      {"largest value", Limits::max(), " 1.189731E+4932"},
      {"smallest subnormal", Limits::denorm_min(), " 3.6452E-4951"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NumberToText(c.value), c.text);
  }
}

TEST(NumberToText, UndefinedAndInfiniteValues) {
  // volatile keeps the compiler from working out the division beforehand, so the undefined value
  // is made at run time in the mode under test.
  volatile Real zero = 0;
  EXPECT_EQ(NumberToText(zero / zero), " 0");
  // An undefined value can carry a sign bit too; it must not show up as a minus in the text.
  EXPECT_EQ(NumberToText(-(zero / zero)), " 0");
  EXPECT_EQ(NumberToText(Limits::infinity()), " Infinity");
  EXPECT_EQ(NumberToText(-Limits::infinity()), "-Infinity");
  EXPECT_EQ(NumberToText15(zero / zero), " 0");
  EXPECT_EQ(NumberToText15(-Limits::infinity()), "-Infinity");
}

TEST(NumberToText15, FifteenDigits) {
  // The rules of the seven-digit form moved to 15 digits: whole numbers are written in full up to
  // 999999999999999, the sixteenth digit decides the rounding, and fractions stay in the fixed
  // form up to fifteen places. 123456789012344.5 is a tie and stays at the even 4.
  const TextCase cases[] = {
      {"zero", 0, " 0"},
      {"largest in full", 999999999999999.0L, " 999999999999999"},
      {"smallest in full", -999999999999999.0L, "-999999999999999"},
      {"first past the range", 1e15L, " 1E+15"},
      {"past the range, rounded", 1234567890123456.0L, " 1.23456789012346E+15"},
      {"one half", 0.5L, " .5"},
      {"one third", 1.0L / 3, " .333333333333333"},
      {"two thirds", 2.0L / 3, " .666666666666667"},
      {"sixteenth digit decides", 123456789012345.6L, " 123456789012346"},
      {"sixteenth digit 5, even fifteenth stays", 123456789012344.5L, " 123456789012344"},
      {"fifteen places below 1", 1e-15L, " .000000000000001"},
      {"sixteen places below 1", 1e-16L, " 1E-16"},
      {"seven digits shown in full", 1234567.5L, " 1234567.5"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NumberToText15(c.value), c.text);
  }
  std::mt19937_64 random(15);
  // All these numbers fit into the 64 bits of Real's mantissa, so the cast below is exact and a
  // mismatch comes from the formatting.
  std::uniform_int_distribution<std::int64_t> pick(-999999999999999, 999999999999999);
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t whole = pick(random);
    const std::string expected = (whole >= 0 ? " " : "") + std::to_string(whole);
    ASSERT_EQ(NumberToText15(static_cast<Real>(whole)), expected);
  }
}

TEST(FormatThreeDecimals, WrittenCases) {
  volatile Real zero = 0;
  // Unlike the other two forms, this one puts no blank in front and keeps the zero before the
  // point. 0.0005 and 0.0015 have no exact binary form, yet they count as exact halves and go to
  // the even digit, because the value is first rounded to 18 digits.
  const TextCase cases[] = {
      {"zero", 0, "0.000"},
      {"one half", 0.5L, "0.500"},
      {"0.0005 to the even 0", 0.0005L, "0.000"},
      {"0.0015 to the even 2", 0.0015L, "0.002"},
      {"one sixteenth", 0.0625L, "0.062"},
      {"three sixteenths", 0.1875L, "0.188"},
      {"five sixteenths", 0.3125L, "0.312"},
      {"carry into the whole part", 0.9995L, "1.000"},
      {"one", 1, "1.000"},
      {"minus a quarter", -0.25L, "-0.250"},
      {"undefined", zero / zero, "0.000"},
      {"a quarter", 0.25L, "0.250"},
      {"two thirds", 2.0L / 3, "0.667"},
      {"ten", 10, "10.000"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatThreeDecimals(c.value), c.text);
  }
}

TEST(FormatThreeDecimals, SignsHalvesAndLargeValues) {
  // A negative value that rounds to zero keeps its minus, while negative zero itself is written
  // without one. In 9.9995 the third decimal is an odd 9, so the half goes up and carries through
  // to 10.000.
  const TextCase cases[] = {
      {"negative rounded to zero keeps its sign", -0.0001L, "-0.000"},
      {"negative half to the even 0", -0.0005L, "-0.000"},
      {"negative half to the even 2", -0.0015L, "-0.002"},
      {"negative zero", -0.0L, "0.000"},
      {"half, third decimal even", 123.4565L, "123.456"},
      {"half, third decimal odd", 123.4575L, "123.458"},
      {"just below half", 0.00049999L, "0.000"},
      {"just above half", 0.00050001L, "0.001"},
      {"carry through the whole part", 9.9995L, "10.000"},
      {"tiny", 1e-30L, "0.000"},
      {"large", 1e20L, "100000000000000000000.000"},
      {"1/3", 1.0L / 3, "0.333"},
      {"infinity", Limits::infinity(), "Infinity"},
      {"negative infinity", -Limits::infinity(), "-Infinity"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatThreeDecimals(c.value), c.text);
  }
}

// The value is first cut to 18 significant digits, and only then to three
// decimals: a value a hair away from a half becomes that half first.
TEST(FormatThreeDecimals, EighteenDigitsComeFirst) {
  // The two steps can differ from a single rounding: 0.0014999999999999999999 first becomes
  // 0.0015, and that half goes to the even 2, giving 0.002 where one step would give 0.001. The
  // first step also sends halves to the even digit. With 18 digits before the point it works on
  // the units, so 100000000000000001.5 ends in 2 and 100000000000000000.5 in 0.
  const TextCase cases[] = {
      {"hair below a half becomes the half", 0.0014999999999999999999L, "0.002"},
      {"far enough below a half", 0.00149999999999999L, "0.001"},
      {"hair below zero-point-0005", 0.0004999999999999999999L, "0.000"},
      {"19th digit 5 exactly goes to even 0", 100000000000000000.5L, "100000000000000000.000"},
      {"19th digit 5 exactly goes to even 2", 100000000000000001.5L, "100000000000000002.000"},
      {"19th digit above 5", 100000000000000000.75L, "100000000000000001.000"},
      {"half past 18 digits, to even 0", 500000000000000000.5L, "500000000000000000.000"},
      {"half past 18 digits, to even 2", 500000000000000001.5L, "500000000000000002.000"},
      {"19th digit below 5", 100000000000000000.25L, "100000000000000000.000"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatThreeDecimals(c.value), c.text);
  }
}

// The share of the comeback report: a quotient of two whole numbers below
// 32768, which must come out as the exact quotient rounded to three decimals
// with exact halves to the even digit.
std::string ExactQuotientText(std::int64_t numerator, std::int64_t denominator) {
  // Whole thousandths, rounded down. This holds for a numerator of zero or more and a denominator
  // above zero, the only kind used here.
  std::int64_t thousandths = numerator * 1000 / denominator;
  const std::int64_t rest = numerator * 1000 % denominator;
  // Twice the rest against the denominator tells below, at or above half without any fraction. For
  // 1/16 there are 62 thousandths and a rest of 8, an exact half, and the even 62 stays. For 3/16
  // there are 187 with a rest of 8, and the odd 187 becomes 188.
  if (2 * rest > denominator || (2 * rest == denominator && thousandths % 2 == 1)) ++thousandths;
  std::string decimals = std::to_string(thousandths % 1000);
  // Fills up to three digits, so 62 becomes 062; without this 1/16 would read 0.62. The remainder
  // has at most three digits, so the subtraction cannot go below zero.
  decimals.insert(0, 3 - decimals.size(), '0');
  return std::to_string(thousandths / 1000) + "." + decimals;
}

// The rounding to 18 digits cannot turn another quotient into a false half. With a denominator up
// to 32768, a quotient that is no exact half of a thousandth is at least 1/(2000 * 32768) away
// from one, about 1.5e-8, far more than the 18-digit rounding moves values of this size.
TEST(FormatThreeDecimals, QuotientsOfWholeNumbers) {
  volatile Real numerator = 0;  // keeps the division at run time, in the mode set
  // Goes through all pairs up to 250, including zero numerators and quotients above 1; the
  // denominator starts at 1 to keep the division defined.
  for (std::int64_t b = 1; b <= 250; ++b) {
    for (std::int64_t a = 0; a <= 250; ++a) {
      numerator = static_cast<Real>(a);
      ASSERT_EQ(FormatThreeDecimals(numerator / static_cast<Real>(b)), ExactQuotientText(a, b))
          << a << "/" << b;
    }
  }
  std::mt19937_64 random(32767);
  std::uniform_int_distribution<std::int64_t> pick(0, 32767);
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t a = pick(random);
    // The added 1 moves the range to 1 through 32768 and so rules out a zero denominator.
    const std::int64_t b = pick(random) + 1;
    numerator = static_cast<Real>(a);
    ASSERT_EQ(FormatThreeDecimals(numerator / static_cast<Real>(b)), ExactQuotientText(a, b))
        << a << "/" << b;
  }
  // Exact halves of a thousandth: a / 2000 for odd a.
  for (std::int64_t a = 1; a < 40000; a += 2) {
    numerator = static_cast<Real>(a);
    // With a = 1 the half lies between 0 and 1 thousandths and goes to 0.000; with a = 3 it lies
    // between 1 and 2 and goes to 0.002. The loop thus takes ties with even and odd third decimals
    // in turn, up to just below 20.
    ASSERT_EQ(FormatThreeDecimals(numerator / 2000), ExactQuotientText(a, 2000)) << a << "/2000";
  }
}

}  // namespace
}  // namespace quillbox
