// Process and window helpers of the end-to-end driver. Messages that carry
// texts are sent with a time limit, so a program that hangs fails the step
// instead of stopping the driver.
#include "tool_session.h"

#include <cstdio>
#include <thread>

namespace quillbox::e2e {

namespace {

// Starts a program, finds its windows by process id and drives them with window messages. Waits
// for windows go through WaitUntil, which polls a condition up to a deadline; AwaitTopLevel and
// AwaitDialog list the windows afresh at each poll and return null when time runs out. Texts and
// icons are fetched by sends with a time limit, while commands and keys are only posted, so a
// caller has to wait for their effect separately. ToolProcess holds the process handle until its
// destructor, which ends a program that is still running.
constexpr std::chrono::milliseconds kPollInterval{20};
constexpr UINT kAnswerLimitMs = 5000;  // for one sent message
constexpr const char* kDialogClass = "#32770";

struct WindowSearch {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lparam) {
  auto& search = *reinterpret_cast<WindowSearch*>(lparam);
  DWORD owner_pid = 0;
  GetWindowThreadProcessId(hwnd, &owner_pid);
  // A window that exists but is still hidden is skipped, so a polling caller finds it only once it
  // is shown.
  if (owner_pid == search.pid && IsWindowVisible(hwnd)) search.found.push_back(hwnd);
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM lparam) {
  auto& search = *reinterpret_cast<std::pair<HWND, std::vector<HWND>*>*>(lparam);
  // EnumChildWindows also visits the children of children; the parent check keeps direct children
  // only.
  if (GetParent(hwnd) == search.first) search.second->push_back(hwnd);
  return TRUE;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Testing before looking at the clock runs the condition at least once, even with a limit of
    // zero. With a limit of 50 ms the tests come at about 0, 20, 40 and 60 ms, so a wait can
    // overrun by one pause.
    if (ready()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

bool LetWinePlaceWindowsOf(const std::string& exe_name) {
  const std::string key = "Software\\Wine\\AppDefaults\\" + exe_name + "\\X11 Driver";
  HKEY settings = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &settings, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  static constexpr char kNo[] = "N";
  // The size of kNo is 2, since REG_SZ data includes its terminating zero.
  const LONG set = RegSetValueExA(settings, "Managed", 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(kNo), sizeof kNo);
  RegCloseKey(settings);
  return set == ERROR_SUCCESS;
}

ToolProcess::~ToolProcess() {
  if (process_ == nullptr) return;
  if (running()) {
    // A failed step left the program waiting in some window.
    TerminateProcess(process_, 1);
    // TerminateProcess returns before the process has ended, so its end is awaited here, within a
    // limit.
    WaitForSingleObject(process_, static_cast<DWORD>(kWaitLimit.count()));
  }
  CloseHandle(process_);
}

bool ToolProcess::start(const std::string& program, const std::string& arguments,
                        std::string& error) {
  // The quotes keep a program path with spaces together as the first argument.
  std::string command = "\"" + program + "\"";
  if (!arguments.empty()) command += " " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    error = "could not start " + program + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  // Closing the thread handle does not stop the thread; only the process handle is needed later.
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  id_ = info.dwProcessId;
  return true;
}

bool ToolProcess::running() const {
  // A timeout of zero asks for the state without waiting; WAIT_TIMEOUT means the process has not
  // ended.
  return process_ != nullptr && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

bool ToolProcess::wait_for_exit(DWORD& exit_code, std::chrono::milliseconds limit) {
  if (WaitForSingleObject(process_, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
    return false;
  }
  return GetExitCodeProcess(process_, &exit_code) != 0;
}

std::vector<HWND> TopLevelWindows(DWORD pid) {
  WindowSearch search{pid, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND AwaitTopLevel(DWORD pid, const std::string& class_name, const std::string& caption,
                   std::chrono::milliseconds limit) {
  HWND found = nullptr;
  // The result can be dropped because found stays null on a timeout.
  WaitUntil(
      [&] {
        for (HWND hwnd : TopLevelWindows(pid)) {
          // The caption of a top-level window is read without a message.
          char text[512] = "";
          GetWindowTextA(hwnd, text, sizeof text);
          if (ClassOf(hwnd) == class_name && caption == text) {
            found = hwnd;
            return true;
          }
        }
        return false;
      },
      limit);
  return found;
}

HWND AwaitDialog(DWORD pid, HWND except, std::chrono::milliseconds limit) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        for (HWND hwnd : TopLevelWindows(pid)) {
          if (hwnd != except && ClassOf(hwnd) == kDialogClass) {
            found = hwnd;
            return true;
          }
        }
        return false;
      },
      limit);
  return found;
}

bool AwaitGone(HWND hwnd, std::chrono::milliseconds limit) {
  // A window that is merely hidden counts as gone too.
  return WaitUntil([&] { return !IsWindow(hwnd) || !IsWindowVisible(hwnd); }, limit);
}

std::string TextOf(HWND hwnd) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerLimitMs,
                           &length)) {
    return "<no answer>";
  }
  // One extra character leaves room for the terminating zero. For "abc" the buffer has 4
  // characters, copied is 3, and the resize below cuts the zero off.
  std::string text(length + 1, '\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, kAnswerLimitMs, &copied)) {
    return "<no answer>";
  }
  text.resize(copied);
  return text;
}

bool SetTextOf(HWND hwnd, const std::string& text) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                             SMTO_ABORTIFHUNG, kAnswerLimitMs, &result) != 0;
}

std::string ClassOf(HWND hwnd) {
  char name[256] = "";
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

LPARAM IconOf(HWND hwnd) {
  DWORD_PTR icon = 0;
  // The icon stays 0 if no answer comes, the same result as for a control without an icon.
  SendMessageTimeoutA(hwnd, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, kAnswerLimitMs, &icon);
  return static_cast<LPARAM>(icon);
}

std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> children;
  std::pair<HWND, std::vector<HWND>*> search{parent, &children};
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&search));
  return children;
}

RECT RectInClient(HWND parent, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  // The rectangle is mapped as two corner points. With the parent's client area starting at 100,50
  // on the screen, a child at 110,70 comes out at 10,20.
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void PostCommand(HWND dialog, WORD id, WORD notification) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, notification),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void PostKey(HWND hwnd, WPARAM virtual_key) {
  const UINT scan = MapVirtualKeyA(static_cast<UINT>(virtual_key), MAPVK_VK_TO_VSC);
  // The low word is the repeat count and the scan code starts at bit 16; scan code 0x1C gives
  // 0x001C0001. The release below adds bit 30, which says the key was down before.
  PostMessageA(hwnd, WM_KEYDOWN, virtual_key, 1 | (static_cast<LPARAM>(scan) << 16));
  PostMessageA(hwnd, WM_KEYUP, virtual_key,
               1 | (static_cast<LPARAM>(scan) << 16) | (LPARAM{3} << 30));
}

std::string Visible(const std::string& bytes) {
  std::string shown;
  // As unsigned char, a high byte such as 0xFF prints as \xFF and not as a sign-extended negative
  // number.
  for (const unsigned char c : bytes) {
    switch (c) {
      case '\r':
        shown += "\\r";
        break;
      case '\n':
        shown += "\\n";
        break;
      case '\t':
        shown += "\\t";
        break;
      // Doubling a real backslash keeps it distinct from the escapes made here.
      case '\\':
        shown += "\\\\";
        break;
      default:
        if (c < 32 || c > 126) {
          char code[8];
          std::snprintf(code, sizeof code, "\\x%02X", c);
          shown += code;
        } else {
          shown.push_back(static_cast<char>(c));
        }
    }
  }
  return shown;
}

std::string Describe(const RECT& rect) {
  // Position, then size: left 10, top 20, right 110, bottom 50 gives "10,20 100x30".
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
         std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top);
}

}  // namespace quillbox::e2e
