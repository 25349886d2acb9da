// Notices under Win32: MessageBoxA with no owner. It does not guard the
// arithmetic mode; BoxNoticeSink restores that around every box.
#include "notice_win32.h"

#include <windows.h>

namespace quillbox {

namespace {

// MB_OK | MB_TASKMODAL | MB_SETFOREGROUND: task-modal disables every
// top-level window of the thread (the main window among them) although the
// box has no owner, so no second run can start while it is shown.
constexpr UINT kNoticeStyle = 0x12000;
static_assert(kNoticeStyle == (MB_OK | MB_TASKMODAL | MB_SETFOREGROUND));

constexpr DWORD kPauseBeforeNotice = 5;  // milliseconds

}  // namespace

void Win32NoticeBox::show(const std::string& text, const std::string& caption) {
  Sleep(kPauseBeforeNotice);
  // OK, the close box and Escape all mean the same to every caller, and a box
  // that cannot be shown is passed over: the answer is of no use.
  (void)MessageBoxA(nullptr, text.c_str(), caption.c_str(), kNoticeStyle);
}

}  // namespace quillbox
