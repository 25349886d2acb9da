// The click sequence: what one click on the run button does, from the file
// prompts to the report run, with the window, choosers and notices behind
// their seams. Both programs run it; they differ only in a ReportProgram.
#pragma once

#include <string>

#include "file_chooser.h"
#include "file_prompts.h"
#include "notice_box.h"
#include "notice_sink.h"
#include "report_program.h"

namespace quillbox {

// One click: the game log prompt; open the game log (when it cannot be
// opened: the notice "Could not open the game log " + name + LF + reason,
// and nothing more); the report prompt; open the report (when it cannot be
// opened: "Could not open the report file " + name + LF + reason, the game
// log closed, no run; the same with the reason "The file is the game log "
// + game log + "." when the report is the game log itself, by a link or
// another path); the report run; after the run's closing notice, when the
// game log's data ended on a failed read, "Could not read all of the game
// log " + name + LF + reason; and then, when any write fell short, "Could
// not write all of the report file " + name + LF + reason. Running out of
// memory ends the run where it stands, both files closed (the report holds
// a beginning of itself), with no closing notice and the reason "Out of
// memory." in the read notice; the program goes on.
void RunClickSequence(const ReportProgram& program, FilePrompts& prompts, NoticeSink& notices);

// A click on a backend's run button: the click sequence with the prompts
// over `chooser` (choosers owned by `owner`, the main window's platform
// handle) and the notices in `box`.
void RunClick(const ReportProgram& program, FileChooser& chooser, NoticeBox& box, void* owner);

}  // namespace quillbox
