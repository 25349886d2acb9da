// FilePrompts: asks for the game log and the report file, each with its
// chooser, repeating after a notice until a name is given.
#pragma once

#include <string>

#include "file_chooser.h"
#include "notice_sink.h"

namespace quillbox {

inline constexpr const char* kNoGameLogNotice = "No file selected!";
inline constexpr const char* kNoReportNotice = "No filename provided or selected!";

// The request of the game log prompt: open chooser at (100, 100) from the
// owner, "Open File", starting at the drive root, the one filter "Text " for
// "GL*.txt", no start name, default extension "txt", an existing file only.
FileChooserRequest GameLogChooserRequest(void* owner);
// The request of the report prompt: save chooser at (100, 100) from the
// owner, "Save File", starting at the drive root, "Comma Separated Values"
// for "*.csv" then "TEXT" for "*.txt", no start name, default extension
// "txt", a new report name accepted.
FileChooserRequest ReportChooserRequest(void* owner);

class FilePrompts {
 public:
  FilePrompts(FileChooser& chooser, NoticeSink& notices, void* owner)
      : chooser_(chooser), notices_(notices), owner_(owner) {}

  // The game log's full name, never empty: after each empty answer the
  // notice "No file selected!" and the same chooser again.
  std::string AskGameLogName();
  // The report's full name, never empty: after each empty answer the notice
  // "No filename provided or selected!" and the same chooser again.
  std::string AskReportName();

 private:
  std::string Ask(FileChooserRequest (*build)(void*), const char* notice);

  FileChooser& chooser_;
  NoticeSink& notices_;
  void* owner_;
};

}  // namespace quillbox
