// ReportCommand: one report over one or more game logs as the command-line
// tool runs it, everything opened first, read in one pass or on threads.
// The argument parsing and the exit statuses are quillbox.cpp's.
#pragma once

#include <string>
#include <vector>

#include "notice_sink.h"
#include "parallel_run.h"
#include "report.h"

namespace quillbox {

// The report name that stands for standard output.
inline constexpr char kStandardOutputName[] = "-";

struct ReportCommand {
  const Report* report = nullptr;
  std::vector<std::string> game_logs;  // at least one, read in this order
  std::string report_name = kStandardOutputName;
  bool run_notices = false;  // also tell the line-score checks and progress
  ParallelOptions parallel;  // threads 1: the one-pass path
};

// Opens every game log (for sole use, its first bytes read), then the
// report, and runs the report over them: one header, the rows of each game
// log in order, the closing notices. Every failure and every closing notice
// goes to `messages`, and the run's own notices too when `run_notices`.
// When a game log cannot be opened: "Could not open the game log " name LF
// reason, the game logs opened so far released, the report neither created
// nor emptied. When the report cannot be opened: "Could not open the report
// file " name LF reason after the game logs were released. When a write fell
// short: "Could not write all of the report file " name LF reason after the
// closing notice. Returns whether the report was written in full.
bool RunReportCommand(const ReportCommand& command, NoticeSink& messages);

}  // namespace quillbox
