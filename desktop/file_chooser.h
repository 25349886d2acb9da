// Chooser seam: the platform's open-file and save-file choosers. The request
// carries the chooser's settings in the words of the Windows chooser; the
// other backends map them onto their own dialogs.
#pragma once

#include <cstdint>
#include <string>

namespace quillbox {

// Option bits, with the values of the Windows chooser.
inline constexpr std::uint32_t kChooserHideReadOnly = 0x00000004;  // no read-only check box
inline constexpr std::uint32_t kChooserNoChangeDir = 0x00000008;   // working folder kept
inline constexpr std::uint32_t kChooserEnableHook = 0x00000020;    // placement hook
inline constexpr std::uint32_t kChooserFileMustExist = 0x00001000;
inline constexpr std::uint32_t kChooserExplorer = 0x00080000;

enum class ChooserKind { kOpen, kSave };

// One showing of a chooser.
struct FileChooserRequest {
  ChooserKind kind = ChooserKind::kOpen;
  void* owner = nullptr;          // the main window (platform handle)
  int x = 0;                      // chooser corner, from the owner's outer corner
  int y = 0;
  std::string title;
  std::string initial_folder;
  // Display name, NUL, pattern, NUL, for each pair in order (the chooser adds
  // the final NULs to its own copy).
  std::string filters;
  std::string start_name;
  std::string default_extension;  // without the point
  std::uint32_t options = 0;       // the prompt's own bits; the chooser adds its own
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // Shows the chooser and returns when it is closed: the full name chosen,
  // or the empty text after cancel, close or any failure.
  virtual std::string choose(const FileChooserRequest& request) = 0;
};

}  // namespace quillbox
