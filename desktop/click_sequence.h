// The click sequence: what one click on the run button does, from the file
// prompts to the report run, with the window, choosers and notices behind
// their seams. Both programs run it; they differ only in a ReportProgram.
#pragma once

#include <functional>
#include <string>

#include "csv_row_writer.h"
#include "file_prompts.h"
#include "game_log_reader.h"
#include "notice.h"

namespace quillbox {

// A report run: header, rows, closing both files, closing notice.
using ReportRun = std::function<void(GameLogReader& reader, CsvRowWriter& writer,
                                     const std::string& game_log_name, NoticeSink& notices)>;

// What makes one program differ from the other.
struct ReportProgram {
  std::string caption;               // the main window's caption
  std::string button_text;           // the run button's text
  std::function<void()> first_step;  // run before the prompts; may be empty
  ReportRun run;
};

// One click: the program's first step; the game log prompt; open the game
// log (when it cannot be opened: the notice "Could not open the game log "
// + name + LF + reason, and nothing more); the report prompt; open the
// report (when it cannot be opened: "Could not open the report file " + name
// + LF + reason, the game log closed, no run); the report run; and when any
// write fell short, "Could not write all of the report file " + name + LF +
// reason after the run's closing notice.
void RunClickSequence(const ReportProgram& program, FilePrompts& prompts, NoticeSink& notices);

}  // namespace quillbox
