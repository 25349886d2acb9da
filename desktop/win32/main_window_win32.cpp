// The Win32 shell of both programs: start-up, the main window built from an
// in-memory dialog template with its one run button, the message loop, and
// the program's end. A click hands over to RunClickSequence; nothing here
// reads or writes a file.
// windows.h (which brings COM's objbase.h) must come before commctrl.h.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <cstdint>
#include <new>

#include "arithmetic.h"
#include "click_sequence.h"
#include "dialog_template_win32.h"
#include "file_chooser_win32.h"
#include "main_window.h"
#include "notice_win32.h"

namespace quillbox {

namespace {

// Exit codes.
constexpr int kExitNormal = 0;
constexpr int kExitNoThreadState = 255;  // the per-thread state could not be set up

// The common control classes registered at start (only the standard push
// button is used, so this shows nothing): list view, tree view, bars, tabs,
// progress, hot key, page scroller, native font control, standard classes.
constexpr DWORD kControlClasses = ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES |
                                  ICC_TAB_CLASSES | ICC_PROGRESS_CLASS | ICC_HOTKEY_CLASS |
                                  ICC_PAGESCROLLER_CLASS | ICC_NATIVEFNTCTL_CLASS |
                                  ICC_STANDARD_CLASSES;
static_assert(kControlClasses == 0x706F);
static_assert(sizeof(INITCOMMONCONTROLSEX) == 8);

// The main window: an ordinary overlapped window made as a dialog, with the
// template's font; DS_NOFAILCREATE keeps it from failing over a missing font.
constexpr DWORD kWindowStyle = DS_SETFONT | DS_NOFAILCREATE | DS_3DLOOK | WS_OVERLAPPEDWINDOW;
constexpr const char* kTemplateCaption = " ";  // the program's caption is set after creation

// The first move of the still hidden window: no painting, no activation, no
// z-order change, and no WM_WINDOWPOSCHANGING that could alter the rectangle.
constexpr UINT kFirstPlaceFlags = SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS |
                                  SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;

// The run button: a plain push button (not the default button), a tab stop.
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// Per-thread state of the user interface: the default font of new windows.
struct ThreadState {
  DialogFont default_font;
};

// Program-wide variables, set to zero at start-up.
HWND mainWindow = nullptr;                     // the main window, from creation to the end
const ReportProgram* reportProgram = nullptr;  // what a click runs
unsigned windowsMajorVersion = 0;            // read at start; the choosers size their record by it
DWORD threadStateSlot = TLS_OUT_OF_INDEXES;  // thread-local slot of the ThreadState

// COM for this thread, released on every way out of the program.
class ComGuard {
 public:
  ComGuard() { (void)CoInitialize(nullptr); }  // a failure leaves the choosers to cope
  ~ComGuard() { CoUninitialize(); }
  ComGuard(const ComGuard&) = delete;
  ComGuard& operator=(const ComGuard&) = delete;
};

// The thread-local slot and the state in it; ok() is false when either could
// not be had.
class ThreadStateGuard {
 public:
  ThreadStateGuard() {
    threadStateSlot = TlsAlloc();
    if (threadStateSlot == TLS_OUT_OF_INDEXES) return;
    state_ = new (std::nothrow)
        ThreadState{DialogFont{"MS Sans Serif", 8, FW_NORMAL, FALSE, ANSI_CHARSET}};
    if (state_ != nullptr && !TlsSetValue(threadStateSlot, state_)) {
      delete state_;
      state_ = nullptr;
    }
  }
  ~ThreadStateGuard() {
    delete state_;
    if (threadStateSlot != TLS_OUT_OF_INDEXES) (void)TlsFree(threadStateSlot);
    threadStateSlot = TLS_OUT_OF_INDEXES;
  }
  ThreadStateGuard(const ThreadStateGuard&) = delete;
  ThreadStateGuard& operator=(const ThreadStateGuard&) = delete;

  bool ok() const { return state_ != nullptr; }

 private:
  ThreadState* state_ = nullptr;
};

const ThreadState& CurrentThreadState() {
  return *static_cast<const ThreadState*>(TlsGetValue(threadStateSlot));
}

// The system's major version, as the system reports it to this program.
unsigned ReadWindowsMajorVersion() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof(version);
  if (!GetVersionExA(&version)) return 0;  // taken as an old system: the shorter chooser record
  return version.dwMajorVersion;
}

// ---- The message handler: the program's part of the main window's messages.

// The click on the run button: one whole run, with the choosers owned by the
// main window and the notices owned by nobody.
void OnRunButtonClick() {
  Win32FileChooser chooser(windowsMajorVersion);
  Win32NoticeBox box;
  RunClick(*reportProgram, chooser, box, mainWindow);
}

void OnCommand(std::uint32_t wparam) {
  // Only the run button's click starts work; other identifiers (the cancel
  // command that Escape makes among them) and other notifications do nothing.
  if (LOWORD(wparam) == kRunButtonId && HIWORD(wparam) == BN_CLICKED) OnRunButtonClick();
}

// Called for the main window's messages, and once each with WM_INITDIALOG
// and WM_SIZE before the window is first shown. Returns 0 for every message,
// so the window's standard handling always follows.
std::int32_t DialogMessageHandler(HWND, UINT message, std::uint32_t wparam, std::int32_t) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(wparam);
      return 0;
    default:
      return 0;
  }
}

// ---- The shell's window procedure of the main window.

std::int32_t HandOn(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return DialogMessageHandler(hwnd, message, static_cast<std::uint32_t>(wparam),
                              static_cast<std::int32_t>(lparam));
}

// The close command (close box, system menu, Alt+F4): after the handler,
// WM_CLOSE (which the handler ignores) and the end of the window.
INT_PTR OnSysCommand(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  (void)HandOn(hwnd, WM_SYSCOMMAND, wparam, lparam);
  if ((wparam & 0xFFF0) != SC_CLOSE) return FALSE;  // the standard handling
  (void)SendMessageA(hwnd, WM_CLOSE, 0, 0);
  (void)DestroyWindow(hwnd);
  return TRUE;
}

// WM_CLOSE from anywhere: the handler sees it, and nothing more happens (the
// standard dialog handling would turn it into the ignored cancel command).
INT_PTR OnClose(HWND hwnd) {
  (void)HandOn(hwnd, WM_CLOSE, 0, 0);
  return TRUE;
}

INT_PTR CALLBACK MainDialogProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      // The handler gets its own WM_INITDIALOG once the button is there.
      return FALSE;  // no focus yet: the button comes after creation
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
      return FALSE;  // the shell's own: the standard handling moves the focus
    case WM_SYSCOMMAND:
      return OnSysCommand(hwnd, wparam, lparam);
    case WM_CLOSE:
      return OnClose(hwnd);
    default:
      (void)HandOn(hwnd, message, wparam, lparam);
      return FALSE;  // the handler's 0: the standard handling follows
  }
}

// ---- Creating and running the main window.

// Creates the hidden main window at (300, 300) with a 370 x 100 client
// area, the caption and the run button. Returns null when the window could
// not be created (then there is no button either).
HWND CreateMainDialog(HINSTANCE instance, const ReportProgram& program) {
  const DialogTemplate dialog_template(kWindowStyle, kWindowX, kWindowY, kClientWidth,
                                       kClientHeight, kTemplateCaption,
                                       CurrentThreadState().default_font);
  HWND hwnd =
      CreateDialogIndirectParamA(instance, dialog_template.get(), nullptr, MainDialogProc, 0);
  if (hwnd == nullptr) return nullptr;

  // The template's size is in dialog units; put the outer corner and the
  // client size in pixels, whatever frame the system adds.
  RECT outer;
  RECT client;
  if (GetWindowRect(hwnd, &outer) && GetClientRect(hwnd, &client)) {
    const int frame_width = (outer.right - outer.left) - (client.right - client.left);
    const int frame_height = (outer.bottom - outer.top) - (client.bottom - client.top);
    (void)SetWindowPos(hwnd, nullptr, kWindowX, kWindowY, kClientWidth + frame_width,
                       kClientHeight + frame_height, kFirstPlaceFlags);
  }
  (void)SetWindowTextA(hwnd, program.caption.c_str());
  const auto font =
      reinterpret_cast<WPARAM>(reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0)));

  HWND button = CreateWindowExA(0, "BUTTON", program.button_text.c_str(), kButtonStyle, kButtonX,
                                kButtonY, kButtonWidth, kButtonHeight, hwnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kRunButtonId)),
                                instance, nullptr);
  if (button != nullptr) (void)SendMessageA(button, WM_SETFONT, font, TRUE);
  return hwnd;
}

// Takes the next message, waiting while the queue is empty.
void NextMessage(MSG& msg) {
  while (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) (void)WaitMessage();
}

// Shows the window and runs its messages until it no longer exists. With no
// window the handler still gets its two first messages, and nothing is shown.
void RunMainDialog(HWND hwnd) {
  (void)HandOn(hwnd, WM_INITDIALOG, 0, 0);
  (void)HandOn(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(kClientWidth, kClientHeight));
  if (hwnd == nullptr) return;

  (void)ShowWindow(hwnd, SW_SHOW);
  MSG msg;
  while (IsWindow(hwnd)) {
    NextMessage(msg);
    // The dialog keyboard handling first: Tab, Space on the button, Escape.
    if (IsDialogMessageA(hwnd, &msg)) continue;
    (void)TranslateMessage(&msg);
    (void)DispatchMessageA(&msg);
  }
}

int MainProcedure(HINSTANCE instance, const ReportProgram& program) {
  mainWindow = CreateMainDialog(instance, program);
  RunMainDialog(mainWindow);
  return kExitNormal;
}

}  // namespace

int RunReportProgram(const ReportProgram& program, int, char**) {
  ComGuard com;
  windowsMajorVersion = ReadWindowsMajorVersion();
  STARTUPINFOA startup{};
  GetStartupInfoA(&startup);
  (void)GetCommandLineA();  // read like the rest of the start-up, never used
  HINSTANCE instance = GetModuleHandleA(nullptr);

  ThreadStateGuard thread_state;
  if (!thread_state.ok()) return kExitNoThreadState;  // COM released on the way out

  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), kControlClasses};
  (void)InitCommonControlsEx(&controls);  // only standard buttons are used

  mainWindow = nullptr;
  reportProgram = &program;
  SetArithmeticMode();

  return MainProcedure(instance, program);
}

}  // namespace quillbox
