// The Win32 open-file and save-file choosers, for the main window's click
// handling. They only ask for a name; they never open the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_chooser.h"

namespace quillbox {

// The chooser's filter text for `filters`: display name, NUL, pattern, NUL
// for each in order, then the two NULs of the empty pair that ends the list.
std::string ChooserFilterText(const std::vector<ChooserFilter>& filters);

// The chooser's option bits for `request`: the explorer-style chooser with
// the placement hook, the working folder kept and no read-only check box
// (0x2C | 0x80000), and OFN_FILEMUSTEXIST (0x1000) when the file must exist.
std::uint32_t ChooserFlags(const FileChooserRequest& request);

class Win32FileChooser : public FileChooser {
 public:
  // `os_major_version` is the major version that start-up read from the
  // system: from 5 on the chooser record has its full size, before that the
  // older, shorter one.
  explicit Win32FileChooser(unsigned os_major_version) : os_major_version_(os_major_version) {}

  // Runs GetOpenFileNameA or GetSaveFileNameA, placed at (x, y) from the
  // owner's outer corner and brought to the foreground. Returns the name in
  // the chooser's buffer up to its first NUL, or "" after cancel, close or
  // any failure of the chooser.
  std::string choose(const FileChooserRequest& request) override;

 private:
  unsigned os_major_version_;
};

}  // namespace quillbox
