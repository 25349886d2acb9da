// The arithmetic mode, set through the x87 control word and MXCSR on x86 and
// through <cfenv> elsewhere. Compiler intrinsics only: no platform header.
#include "arithmetic.h"

#include <cfenv>

namespace quillbox {

namespace {
#if defined(__x86_64__) || defined(__i386__)
constexpr std::uint16_t kExtendedNearestMasked = 0x037F;  // PC=11 (64-bit), RC=00, all masked
constexpr std::uint32_t kSseNearestMasked = 0x1F80;       // RC=00, all masked, flags clear
#endif
}  // namespace

void SetArithmeticMode() {
#if defined(__x86_64__) || defined(__i386__)
  ArithmeticState state;
  state.x87_control = kExtendedNearestMasked;
  state.sse_control = kSseNearestMasked;
  RestoreArithmeticState(state);
#else
  std::fesetround(FE_TONEAREST);
#endif
}

ArithmeticState SaveArithmeticState() {
  ArithmeticState state;
#if defined(__x86_64__) || defined(__i386__)
  __asm__ __volatile__("fnstcw %0" : "=m"(state.x87_control));
  __asm__ __volatile__("stmxcsr %0" : "=m"(state.sse_control));
#endif
  return state;
}

void RestoreArithmeticState(const ArithmeticState& state) {
#if defined(__x86_64__) || defined(__i386__)
  // Pending exception flags are cleared first so that loading a control
  // word with fewer masks can never raise one on the next instruction.
  __asm__ __volatile__("fnclex");
  __asm__ __volatile__("fldcw %0" : : "m"(state.x87_control));
  __asm__ __volatile__("ldmxcsr %0" : : "m"(state.sse_control));
#else
  (void)state;  // no control words to restore on this processor
#endif
}

}  // namespace quillbox
