// ReportProgram: what makes one desktop program differ from the other. Each
// program's entry file names its own and hands it to RunReportProgram.
#pragma once

#include <string>

#include "report.h"

namespace quillbox {

struct ReportProgram {
  std::string caption;             // the main window's caption
  std::string button_text;         // the run button's text
  const Report* report = nullptr;  // what a click writes
};

}  // namespace quillbox
