// Chooser seam: the platform's open-file and save-file choosers. A request
// says what the chooser is for (title, filters, where it starts, whether the
// file must exist); each backend turns that into its own dialog's settings.
#pragma once

#include <string>
#include <vector>

namespace quillbox {

enum class ChooserKind { kOpen, kSave };

// Where a chooser opens first.
enum class StartFolder {
  // The root folder of drive C: where drives have letters; on a system
  // without them, the user's home folder.
  kDriveRoot,
};

// One entry of a chooser's file-type list: the name shown and the pattern
// (several joined by ";") of the names listed under it.
struct ChooserFilter {
  std::string display_name;
  std::string pattern;
};

// One showing of a chooser.
struct FileChooserRequest {
  ChooserKind kind = ChooserKind::kOpen;
  void* owner = nullptr;  // the main window (platform handle)
  int x = 0;              // chooser corner, from the owner's outer corner
  int y = 0;
  std::string title;
  std::vector<ChooserFilter> filters;  // in order; the first is shown
  StartFolder start_folder = StartFolder::kDriveRoot;
  std::string start_name;
  std::string default_extension;  // without the point
  bool must_exist = false;        // only the name of an existing file is taken
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // Shows the chooser and returns when it is closed: the full name chosen,
  // or the empty text after cancel, close or any failure.
  virtual std::string choose(const FileChooserRequest& request) = 0;
};

}  // namespace quillbox
