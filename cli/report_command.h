// ReportCommand: one report over one or more game logs as the command-line
// tool runs it, everything opened first, read in one pass or on threads.
// The argument parsing and the exit statuses are quillbox.cpp's.
#pragma once

#include <string>
#include <vector>

#include "notice_sink.h"
#include "parallel_run.h"
#include "report.h"
#include "report_output.h"

namespace quillbox {

struct ReportCommand {
  const Report* report = nullptr;
  std::vector<std::string> game_logs;  // at least one, read in this order
  std::string report_name = kStandardOutputName;
  bool run_notices = false;  // also tell the line-score checks and progress
  ParallelOptions parallel;  // threads 1: the one-pass path
};

// Checks that no two of the files meet (the same game log twice, the report
// or standard output one of the game logs), opens every game log (a file for
// sole use, its first bytes read; an archive stands for its GL*.TXT
// members), then the report, and runs the report over them: one header, the
// rows of each game log in order, the closing notices. Closing notices go to
// `messages` as they stand, and the run's own notices too when
// `run_notices`; failures and warnings go there as one "quillbox: " line
// each. When a game log cannot be opened: "Could not open the game log "
// name LF reason, the game logs opened so far released, the report neither
// created nor emptied. When the report cannot be opened: "Could not open the
// report file " name LF reason after the game logs were released. After the
// closing notice that covers a game log in which no line has 161 fields, a
// warning. After the run, "Could not read all of the game log " name LF
// reason for each game log whose data ended on a failure, then "Could not
// write all of the report file " name LF reason when a write fell short.
// Running out of memory ends the run in the game log being read, which is
// then told with the reason "Out of memory." (no closing notice follows),
// the report closed on what was written so far.
// Returns whether every game log was read and the report written in full.
bool RunReportCommand(const ReportCommand& command, NoticeSink& messages);

}  // namespace quillbox
