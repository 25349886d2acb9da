// FilePrompts: asks for the game log and the report file, each with its
// chooser, repeating after a notice until a name is given.
#pragma once

#include <string>

#include "file_chooser.h"
#include "notice_sink.h"

namespace quillbox {

inline constexpr const char* kNoGameLogNotice = "No file selected!";
inline constexpr const char* kNoReportNotice = "No filename provided or selected!";

// The request of the game log prompt: open chooser, "Open File", "c:\",
// the one filter "Text " for "GL*.txt", options 0x81004.
FileChooserRequest GameLogChooserRequest(void* owner);
// The request of the report prompt: save chooser, "Save File", "c:\",
// "Comma Separated Values" for "*.csv" then "TEXT" for "*.txt", default
// extension "txt", options 0x80004 (a new report name is accepted).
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
