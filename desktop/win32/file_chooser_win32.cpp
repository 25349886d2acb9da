// File choosers under Win32: the common open and save dialogs with a hook
// that places them relative to the owner. Nothing here touches the files.
#include "file_chooser_win32.h"

#include <windows.h>  // with the common dialogs (commdlg.h)

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace quillbox {

namespace {

// Bits of every chooser.
constexpr DWORD kExplorer = OFN_EXPLORER;          // the explorer-style chooser
constexpr DWORD kEnableHook = OFN_ENABLEHOOK;      // the placement hook below runs
constexpr DWORD kNoChangeDir = OFN_NOCHANGEDIR;    // the working folder is the same afterwards
constexpr DWORD kHideReadOnly = OFN_HIDEREADONLY;  // no read-only check box
constexpr DWORD kAlwaysSet = kExplorer | kEnableHook | kNoChangeDir | kHideReadOnly;
// Added for a request whose file must exist: the chooser refuses other names.
constexpr DWORD kFileMustExist = OFN_FILEMUSTEXIST;

// The folder of StartFolder::kDriveRoot.
constexpr const char* kDriveRoot = "c:\\";

// The chooser writes the chosen name here; far more than any path needs.
constexpr std::size_t kNameBufferSize = 32768;
// The longest start name put in the box (MAX_PATH less its NUL).
constexpr std::size_t kMaxStartName = 259;

// Record sizes: the full record from system version 5 on; before that the
// shorter record that ends at lpTemplateName (OPENFILENAME_SIZE_VERSION_400A,
// whose macro form is no constant expression).
constexpr DWORD kRecordSize = sizeof(OPENFILENAMEA);
constexpr DWORD kOldRecordSize =
    offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(OPENFILENAMEA::lpTemplateName);
constexpr unsigned kFullRecordVersion = 5;

// Moves only: the chooser keeps its own size and its place in the z-order.
constexpr UINT kPlaceFlags = SWP_NOSIZE | SWP_NOZORDER;

// On the chooser's WM_INITDIALOG: put it at the requested place relative to
// the owner's outer corner (or on the screen when that cannot be read), then
// bring it to the front.
void PlaceChooser(HWND hook_dialog, const FileChooserRequest& request) {
  // The hook's dialog is a child of the chooser window.
  HWND chooser = reinterpret_cast<HWND>(GetWindowLongPtrA(hook_dialog, GWLP_HWNDPARENT));
  if (chooser == nullptr) chooser = GetParent(hook_dialog);
  int x = request.x;
  int y = request.y;
  RECT owner_rect;
  if (GetWindowRect(static_cast<HWND>(request.owner), &owner_rect)) {
    x += owner_rect.left;
    y += owner_rect.top;
  }
  // A chooser that cannot be moved or raised still works where it is.
  (void)SetWindowPos(chooser, nullptr, x, y, 0, 0, kPlaceFlags);
  (void)SetForegroundWindow(chooser);
}

UINT_PTR CALLBACK ChooserHook(HWND hook_dialog, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    const auto* ofn = reinterpret_cast<const OPENFILENAMEA*>(lparam);
    PlaceChooser(hook_dialog, *reinterpret_cast<const FileChooserRequest*>(ofn->lCustData));
  }
  return 0;  // everything else is the chooser's own
}

}  // namespace

std::string ChooserFilterText(const std::vector<ChooserFilter>& filters) {
  std::string text;
  for (const ChooserFilter& filter : filters) {
    text.append(filter.display_name).push_back('\0');
    text.append(filter.pattern).push_back('\0');
  }
  // The list ends with an empty display name: two NULs more (c_str adds one
  // after them).
  text.append(2, '\0');
  return text;
}

std::uint32_t ChooserFlags(const FileChooserRequest& request) {
  return kAlwaysSet | (request.must_exist ? kFileMustExist : 0);
}

std::string Win32FileChooser::choose(const FileChooserRequest& request) {
  const std::string filters = ChooserFilterText(request.filters);

  std::vector<char> name(kNameBufferSize, '\0');
  std::memcpy(name.data(), request.start_name.data(),
              std::min(request.start_name.size(), kMaxStartName));

  OPENFILENAMEA ofn{};
  ofn.lStructSize = os_major_version_ >= kFullRecordVersion ? kRecordSize : kOldRecordSize;
  ofn.hwndOwner = static_cast<HWND>(request.owner);
  ofn.hInstance = nullptr;
  ofn.lpstrFilter = filters.c_str();
  ofn.lpstrCustomFilter = nullptr;
  ofn.nFilterIndex = 0;  // the first pair is shown
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  ofn.lpstrFileTitle = nullptr;
  ofn.lpstrInitialDir = kDriveRoot;  // the one start folder there is
  ofn.lpstrTitle = request.title.c_str();
  ofn.Flags = ChooserFlags(request);
  ofn.lpstrDefExt = request.default_extension.c_str();
  ofn.lCustData = reinterpret_cast<LPARAM>(&request);
  ofn.lpfnHook = ChooserHook;

  const BOOL chosen =
      request.kind == ChooserKind::kOpen ? GetOpenFileNameA(&ofn) : GetSaveFileNameA(&ofn);
  // 0 is cancel, the close box, or a failure of the chooser: all "no name".
  if (!chosen) return "";
  return std::string(name.data());
}

}  // namespace quillbox
