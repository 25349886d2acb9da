// The command-line tool's run: check the names, open every game log, then
// the report, and hand the one report run a reader per game log, in one
// pass or threaded.
#include "report_command.h"

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "console_messages.h"
#include "csv_row_writer.h"
#include "file_io.h"
#include "game_log_reader.h"
#include "input_source.h"
#include "line_fields.h"
#include "messages.h"
#include "same_files.h"

namespace quillbox {
namespace {

// The fast path: large blocks and a buffered writer. The bytes are those of
// the programs' small blocks and unbuffered writes.
constexpr std::size_t kReaderBlockSize = 1 << 16;
constexpr std::size_t kWriterBufferSize = 1 << 16;

// What reading one game log left to tell after its closing notice.
struct LogOutcome {
  bool looks_like_game_log = true;  // a line of 161 fields was seen
  std::string read_failure;         // why the data ended early, "" when it did not
};

// The run's own notices (line-score checks and progress), passed on to the
// messages only when asked for.
class RunNotices : public NoticeSink {
 public:
  RunNotices(NoticeSink& messages, bool shown) : messages_(messages), shown_(shown) {}
  void ShowNotice(const std::string& text) override {
    if (shown_) messages_.ShowNotice(text);
  }
  bool ShowsNotices() const override { return shown_; }

 private:
  NoticeSink& messages_;
  bool shown_;
};

// The closing notices as they stand, each followed by the warning of every
// game log it covers that does not look like one.
class ClosingNotices : public NoticeSink {
 public:
  ClosingNotices(NoticeSink& messages, const std::vector<GameLogInput>& logs,
                 const std::vector<LogOutcome>& outcomes)
      : messages_(messages), logs_(logs), outcomes_(outcomes) {}
  void ShowNotice(const std::string& text) override {
    messages_.ShowNotice(text);
    for (; told_ < outcomes_.size(); ++told_) {
      if (outcomes_[told_].looks_like_game_log) continue;
      messages_.ShowNotice(
          WarningLine(logs_[told_].name, "no line has 161 fields; is it a game log?"));
    }
  }

 private:
  NoticeSink& messages_;
  const std::vector<GameLogInput>& logs_;
  const std::vector<LogOutcome>& outcomes_;
  std::size_t told_ = 0;  // the game logs whose warnings are behind us
};

// Opens every game log in the order given; on the first that cannot be
// opened, tells which and why and releases those already open. An archive
// without a game log among its members is told as a warning.
bool OpenGameLogs(const std::vector<std::string>& names, std::vector<GameLogInput>& logs,
                  NoticeSink& messages) {
  for (const std::string& name : names) {
    const std::size_t before = logs.size();
    std::string reason;
    if (!OpenGameLogInput(name, logs, reason)) {
      messages.ShowNotice(FailureLine(CouldNotOpenGameLogText(name, reason)));
      logs.clear();
      return false;
    }
    if (logs.size() == before) {
      messages.ShowNotice(WarningLine(name, "no member is named GL*.TXT"));
    }
  }
  return true;
}

// The rows of one game log in one pass from its first byte, with a reader of
// its own whose block is allocated here and released when it goes.
ReportCounts ReadInOnePass(const Report& report, GameLogInput& log, CsvRowWriter& writer,
                           NoticeSink& notices, LineFieldCheck& check, LogOutcome& outcome) {
  std::string reason;
  std::unique_ptr<ReadableFile> source = OnePassSource(log, check, reason);
  if (!source) {
    outcome.read_failure = reason;
    return {};
  }
  GameLogReader reader(kReaderBlockSize);
  // The first bytes were read when the game log was opened; should the file
  // fail now, the reader is at its end at once and gives no record, and its
  // failure is told after the closing notice.
  (void)reader.open(std::move(source));
  const ReportCounts counts = ReadReportRows(report, reader, writer, notices);
  outcome.read_failure = reader.failure();
  reader.close();  // the check has seen every byte read
  return counts;
}

// The one pool of reading threads of a run on several threads, for the game
// logs that take reads at any offset; null when every game log is read in
// one pass.
std::unique_ptr<ParallelReading> StartParallelReading(const Report& report,
                                                      const std::vector<GameLogInput>& logs,
                                                      const ParallelOptions& parallel,
                                                      bool keep_notices) {
  if (parallel.threads <= 1) return nullptr;
  std::vector<ReadableFile*> files;
  bool any = false;
  for (const GameLogInput& log : logs) {
    files.push_back(log.seekable ? log.file.get() : nullptr);
    any = any || log.seekable;
  }
  if (!any) return nullptr;
  return std::make_unique<ParallelReading>(report, std::move(files), parallel, keep_notices);
}

// The rows of game log `index`, its records counted from 1: on the pool's
// threads where the file takes reads at any offset, which give the rows,
// notices and counts of one pass, else in one pass. The game log is
// released afterwards.
ReportCounts ReadGameLog(const Report& report, std::vector<GameLogInput>& logs, std::size_t index,
                         CsvRowWriter& writer, NoticeSink& notices, ParallelReading* parallel,
                         LogOutcome& outcome) {
  GameLogInput& log = logs[index];
  ReportCounts counts;
  LineFieldCheck check;
  if (parallel != nullptr && log.seekable) {
    counts = parallel->rows(index, writer, notices, outcome.read_failure);
    CheckFromFirstByte(*log.file, check);
  } else {
    counts = ReadInOnePass(report, log, writer, notices, check, outcome);
  }
  // Data that ended early is told as such; what was read proves nothing.
  outcome.looks_like_game_log = check.found() || !outcome.read_failure.empty();
  log.file.reset();
  return counts;
}

// Tells every game log whose data ended early; false when there was one.
bool AllRead(const std::vector<GameLogInput>& logs, const std::vector<LogOutcome>& outcomes,
             NoticeSink& messages) {
  bool all = true;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    if (outcomes[i].read_failure.empty()) continue;
    messages.ShowNotice(
        FailureLine(CouldNotReadGameLogText(logs[i].name, outcomes[i].read_failure)));
    all = false;
  }
  return all;
}

}  // namespace

bool RunReportCommand(const ReportCommand& command, NoticeSink& messages) {
  const std::string conflict = SameFileConflict(command.game_logs, command.report_name);
  if (!conflict.empty()) {
    messages.ShowNotice(FailureLine(conflict));
    return false;
  }
  std::vector<GameLogInput> logs;
  if (!OpenGameLogs(command.game_logs, logs, messages)) return false;

  CsvRowWriter writer(kWriterBufferSize);
  std::string reason;
  if (!OpenReport(command.report_name, writer, reason)) {
    logs.clear();  // the game logs are released before the message
    messages.ShowNotice(FailureLine(CouldNotOpenReportText(command.report_name, reason)));
    return false;
  }

  std::vector<std::string> names;
  for (const GameLogInput& log : logs) names.push_back(log.name);
  std::vector<LogOutcome> outcomes;
  outcomes.reserve(logs.size());
  RunNotices notices(messages, command.run_notices);
  ClosingNotices closing(messages, logs, outcomes);
  std::unique_ptr<ParallelReading> parallel =
      StartParallelReading(*command.report, logs, command.parallel, notices.ShowsNotices());
  const GameLogRows rows = [&](std::size_t index, NoticeSink& run_notices) {
    LogOutcome& outcome = outcomes.emplace_back();
    return ReadGameLog(*command.report, logs, index, writer, run_notices, parallel.get(), outcome);
  };
  bool out_of_memory = false;
  try {
    RunReport(*command.report, names, rows, writer, notices, closing);
  } catch (const std::bad_alloc&) {
    // An item longer than the memory there is: the run ends in the game log
    // being read, which is told like a read that failed; the report keeps
    // what was written, a beginning of itself, and nothing after. The
    // reading threads stop before the files they read are let go.
    out_of_memory = true;
    parallel.reset();
    for (GameLogInput& log : logs) log.file.reset();
    (void)writer.close();
    if (logs.empty()) {
      messages.ShowNotice(FailureLine(kOutOfMemoryReason));
    } else {
      if (outcomes.empty()) outcomes.emplace_back();
      outcomes.back().read_failure = kOutOfMemoryReason;
    }
  }
  const bool all_read = AllRead(logs, outcomes, messages);
  if (writer.failed()) {
    messages.ShowNotice(
        FailureLine(CouldNotWriteReportText(command.report_name, writer.failure())));
    return false;
  }
  return all_read && !out_of_memory;
}

}  // namespace quillbox
