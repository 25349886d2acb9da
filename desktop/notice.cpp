// The desktop programs' notice sink over the platform's message box.
#include "notice.h"

#include "arithmetic.h"

namespace quillbox {

void BoxNoticeSink::ShowNotice(const std::string& text) {
  // The platform's box code may change the floating-point control words; the
  // run that goes on after the notice must compute exactly as before it.
  const ArithmeticState saved = SaveArithmeticState();
  box_.show(text, kNoticeCaption);
  RestoreArithmeticState(saved);
}

}  // namespace quillbox
