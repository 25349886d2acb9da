// The arithmetic mode of both programs: extended precision (64-bit
// significand), round to nearest, every floating-point exception masked.
// Set once at start-up; notices save and restore it around platform code.
#pragma once

#include <cstdint>

namespace quillbox {

// What the floating-point units are set to at one moment.
struct ArithmeticState {
  std::uint16_t x87_control = 0;  // x87 control word (0 where there is no x87)
  std::uint32_t sse_control = 0;  // MXCSR (0 where there is no SSE)
};

// Sets extended precision, round to nearest, all exceptions masked (x87
// control word 0x037F, MXCSR 0x1F80 on x86). Without an x87 unit: round to
// nearest with exceptions masked, the widest long double there is.
void SetArithmeticMode();

// The current state, for RestoreArithmeticState.
ArithmeticState SaveArithmeticState();

// Puts back a state taken by SaveArithmeticState.
void RestoreArithmeticState(const ArithmeticState& state);

}  // namespace quillbox
