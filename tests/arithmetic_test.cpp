// The arithmetic mode: what SetArithmeticMode puts in effect, seen through
// run-time arithmetic (volatile operands keep the compiler from folding it),
// and the save/restore pair that notices wrap around platform code.
#include "arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "conversions.h"

namespace quillbox {
namespace {

// Puts the programs' mode back however a test ends.
struct ModeGuard {
  ModeGuard() { SetArithmeticMode(); }
  ~ModeGuard() { SetArithmeticMode(); }
  ModeGuard(const ModeGuard&) = delete;
  ModeGuard& operator=(const ModeGuard&) = delete;
};

TEST(ArithmeticMode, SixtyFourBitSignificandRoundedToNearestEven) {
  ModeGuard guard;
  volatile Real one = 1;
  volatile Real last_bit = std::ldexp(Real{1}, -63);  // weight of the 64th significand bit
  volatile Real half_bit = std::ldexp(Real{1}, -64);
  const Real one_and_last = one + last_bit;
  EXPECT_NE(one_and_last, one) << "fewer than 64 significand bits";
  // Two exact halfway cases: one rounds down, one up, both to the even side.
  EXPECT_EQ(one + half_bit, one);
  volatile Real odd = one_and_last;
  EXPECT_EQ(odd + half_bit, one + 2 * last_bit);
  // Not halfway: nearest, in both directions.
  volatile Real three_quarters = std::ldexp(Real{3}, -65);
  volatile Real quarter = std::ldexp(Real{1}, -65);
  EXPECT_EQ(one + three_quarters, one_and_last);
  EXPECT_EQ(one + quarter, one);
  EXPECT_EQ(-(one + three_quarters), -one - three_quarters);
}

TEST(ArithmeticMode, ExceptionsMaskedUndefinedWithoutError) {
  ModeGuard guard;
  volatile Real zero = 0;
  volatile Real one = 1;
  volatile Real huge = std::numeric_limits<Real>::max();
  volatile Real tiny = std::numeric_limits<Real>::denorm_min();
  EXPECT_TRUE(std::isnan(zero / zero));
  EXPECT_TRUE(std::isinf(one / zero));
  EXPECT_TRUE(std::isinf(huge * huge));
  EXPECT_EQ(tiny / 4, 0);
  // The SSE unit, which does the double arithmetic of the platform code.
  volatile double zero_d = 0;
  volatile double one_d = 1;
  EXPECT_TRUE(std::isnan(zero_d / zero_d));
  EXPECT_TRUE(std::isinf(one_d / zero_d));
}

// Storing into a 32-bit whole number rounds as the arithmetic does and
// gives the masked "integer indefinite" -2147483648 for what does not fit.
TEST(RoundToInt32, NearestHalvesToEvenAndRange) {
  volatile Real zero = 0;
  using Limits = std::numeric_limits<Real>;
  constexpr std::int32_t kIndefinite = std::numeric_limits<std::int32_t>::min();
  struct Case {
    const char* name;
    Real value;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"zero", 0, 0},
      {"half to even 0", 0.5L, 0},
      {"one and a half to 2", 1.5L, 2},
      {"two and a half to 2", 2.5L, 2},
      {"negative half to 0", -0.5L, 0},
      {"negative one and a half", -1.5L, -2},
      {"negative two and a half", -2.5L, -2},
      {"below a half", 2.4999L, 2},
      {"above a half", 2.5001L, 3},
      {"past the 16-bit range", 32768, 32768},
      {"a line score's runs far past 16 bits", 120235, 120235},
      {"largest", 2147483647.0L, 2147483647},
      {"rounds down to the largest", 2147483647.4L, 2147483647},
      {"half above the largest rounds out", 2147483647.5L, kIndefinite},
      {"one past the largest", 2147483648.0L, kIndefinite},
      {"would wrap to -1", 4294967295.0L, kIndefinite},
      {"smallest", -2147483648.0L, kIndefinite},
      {"half below the smallest rounds to it", -2147483648.5L, kIndefinite},
      {"half above the smallest to even", -2147483647.5L, kIndefinite},
      {"negative half to even", -2147483646.5L, -2147483646},
      {"below the smallest", -2147483648.6L, kIndefinite},
      {"large", 1e12L, kIndefinite},
      {"undefined", zero / zero, kIndefinite},
      {"infinity", Limits::infinity(), kIndefinite},
      {"negative infinity", -Limits::infinity(), kIndefinite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RoundToInt32(c.value), c.expected);
  }
  for (std::int32_t whole = -40000; whole <= 40000; ++whole) {
    ASSERT_EQ(RoundToInt32(static_cast<Real>(whole)), whole);
    ASSERT_EQ(RoundToInt32(static_cast<Real>(whole) + 0.25L), whole);
  }
}

#if defined(__x86_64__) || defined(__i386__)

constexpr std::uint32_t kSseFlags = 0x3F;  // sticky exception flags, set by arithmetic

TEST(ArithmeticMode, ControlWordsAfterSetting) {
  ModeGuard guard;
  const ArithmeticState state = SaveArithmeticState();
  EXPECT_EQ(state.x87_control, 0x037F);
  EXPECT_EQ(state.sse_control & ~kSseFlags, 0x1F80U);
}

TEST(ArithmeticMode, SaveAndRestoreRoundTripAChangedState) {
  ModeGuard guard;
  const ArithmeticState programs = SaveArithmeticState();

  // Another state, as platform code might leave it: 53-bit x87 precision,
  // SSE rounding toward zero; every exception still masked.
  ArithmeticState other;
  other.x87_control = 0x027F;
  other.sse_control = 0x1F80 | 0x6000;
  RestoreArithmeticState(other);
  const ArithmeticState changed = SaveArithmeticState();
  EXPECT_EQ(changed.x87_control, other.x87_control);
  EXPECT_EQ(changed.sse_control & ~kSseFlags, other.sse_control);

  volatile Real one = 1;
  volatile Real last_bit = std::ldexp(Real{1}, -63);
  EXPECT_EQ(one + last_bit, one) << "53-bit precision not in effect";
  volatile double one_d = 1;
  volatile double below_half_d = std::ldexp(1.5, -53);  // nearest would go up
  EXPECT_EQ(one_d + below_half_d, 1.0) << "rounding toward zero not in effect";

  RestoreArithmeticState(programs);
  const ArithmeticState back = SaveArithmeticState();
  EXPECT_EQ(back.x87_control, programs.x87_control);
  EXPECT_EQ(back.sse_control & ~kSseFlags, programs.sse_control & ~kSseFlags);
  EXPECT_NE(one + last_bit, one);
  EXPECT_EQ(one_d + below_half_d, 1.0 + std::ldexp(1.0, -52));
}

#endif

}  // namespace
}  // namespace quillbox
