// What the end-to-end driver needs to work a Windows program through its
// real windows: start it, find its windows by process, read and set their
// texts, press their buttons, and wait, with a limit, for each change. The
// driver runs under the same Wine as the program; nothing here needs a
// window manager (there is none under Xvfb).
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace quillbox::e2e {

// The longest any single wait lasts before the step counts as failed.
inline constexpr std::chrono::milliseconds kWaitLimit{20000};
// How long the driver watches for something that must not happen.
inline constexpr std::chrono::milliseconds kSettleTime{1000};

// Polls `ready` every few milliseconds until it is true or `limit` has
// passed; true when it became true.
bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit = kWaitLimit);

// Tells this Wine to place `exe_name`'s windows itself rather than hand them
// to a window manager. There is none under Xvfb, and Wine otherwise waits
// two seconds for one whenever a window of the program is hidden. Only the
// program's own settings key is written. False when it cannot be written.
bool LetWinePlaceWindowsOf(const std::string& exe_name);

// One started program; ended by force when it is still running at the end.
class ToolProcess {
 public:
  ToolProcess() = default;
  ~ToolProcess();
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  // Starts `program` (a full name) with `arguments` after its own name.
  // False with the reason in `error` when it cannot be started.
  bool start(const std::string& program, const std::string& arguments, std::string& error);
  DWORD id() const { return id_; }
  bool running() const;
  // Waits for the end; true with the exit code when it ended within `limit`.
  bool wait_for_exit(DWORD& exit_code, std::chrono::milliseconds limit = kWaitLimit);

 private:
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};

// Visible top-level windows of process `pid`.
std::vector<HWND> TopLevelWindows(DWORD pid);
// The visible top-level window of `pid` with this class and caption, or
// null; waits up to `limit` for it.
HWND AwaitTopLevel(DWORD pid, const std::string& class_name, const std::string& caption,
                   std::chrono::milliseconds limit = kWaitLimit);
// The first visible dialog-class window ("#32770") of `pid` other than
// `except` (the main window, itself such a window), or null after `limit`.
HWND AwaitDialog(DWORD pid, HWND except, std::chrono::milliseconds limit = kWaitLimit);
// True when `hwnd` no longer exists (or is hidden for good) within `limit`.
bool AwaitGone(HWND hwnd, std::chrono::milliseconds limit = kWaitLimit);

// A window's text through WM_GETTEXT (answered by the window's own thread,
// so it works across processes); "<no answer>" when it does not answer.
std::string TextOf(HWND hwnd);
// Sets a window's text through WM_SETTEXT; false when it does not answer.
bool SetTextOf(HWND hwnd, const std::string& text);
std::string ClassOf(HWND hwnd);
// The icon a static control shows (STM_GETICON); 0 when it shows none or
// does not answer.
LPARAM IconOf(HWND hwnd);
// The direct child windows of `parent`, in z-order.
std::vector<HWND> ChildrenOf(HWND parent);
// The child's rectangle in the parent's client coordinates.
RECT RectInClient(HWND parent, HWND child);

// Posts what a button of `dialog` sends when it is clicked (or what the
// dialog keyboard handling sends for Enter and Escape).
void PostCommand(HWND dialog, WORD id, WORD notification = BN_CLICKED);
// Posts a key press (down and up) to `hwnd`, as the keyboard would.
void PostKey(HWND hwnd, WPARAM virtual_key);

// Text with control bytes, quotes and bytes over 126 written visibly, for
// failure messages.
std::string Visible(const std::string& bytes);

// "left,top WxH" of a rectangle, for failure messages.
std::string Describe(const RECT& rect);

}  // namespace quillbox::e2e
