// The command-line tool's run: open every game log, then the report, and
// hand the one report run a reader per game log, in one pass or threaded.
#include "report_command.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "csv_row_writer.h"
#include "file_io.h"
#include "game_log_reader.h"
#include "messages.h"

namespace quillbox {
namespace {

// The fast path: large blocks and a buffered writer. The bytes are those of
// the programs' small blocks and unbuffered writes.
constexpr std::size_t kReaderBlockSize = 1 << 16;
constexpr std::size_t kWriterBufferSize = 1 << 16;

// A game log opened before the run: held for sole use, not yet read.
struct OpenGameLog {
  std::string name;
  std::unique_ptr<ReadableFile> file;
};

// The run's own notices (line-score checks and progress), passed on to the
// messages only when asked for.
class RunNotices : public NoticeSink {
 public:
  RunNotices(NoticeSink& messages, bool shown) : messages_(messages), shown_(shown) {}
  void ShowNotice(const std::string& text) override {
    if (shown_) messages_.ShowNotice(text);
  }

 private:
  NoticeSink& messages_;
  bool shown_;
};

// The checks of the reader's own open, without a block for every game log
// waiting its turn: the name is acceptable, the file opens for sole use and
// its first bytes can be read. False with the system's reason otherwise.
bool OpenGameLogFile(const std::string& name, OpenGameLog& log, std::string& reason) {
  log.name = name;
  log.file = OpenAcceptedFile(name, OpenFileForReading, reason);
  if (!log.file) return false;
  char first = 0;
  if (log.file->read_at(0, &first, 1, reason) < 0) {
    if (reason.empty()) reason = kGameLogUnreadableReason;
    log.file.reset();
    return false;
  }
  return true;
}

// Opens every game log in the order given; on the first that cannot be
// opened, tells which and why and releases those already open.
bool OpenGameLogs(const std::vector<std::string>& names, std::vector<OpenGameLog>& logs,
                  NoticeSink& messages) {
  logs.reserve(names.size());
  for (const std::string& name : names) {
    OpenGameLog log;
    std::string reason;
    if (!OpenGameLogFile(name, log, reason)) {
      messages.ShowNotice(CouldNotOpenGameLogText(name, reason));
      logs.clear();
      return false;
    }
    logs.push_back(std::move(log));
  }
  return true;
}

// The rows of one game log, its records counted from 1: in one pass from its
// first byte with a reader of its own, or on several threads, which give the
// same rows, notices and counts. The game log is released afterwards.
ReportCounts ReadGameLog(const Report& report, OpenGameLog& log, CsvRowWriter& writer,
                         NoticeSink& notices, const ParallelOptions& parallel) {
  if (parallel.threads > 1) {
    const ReportCounts counts = ParallelRows(report, *log.file, writer, notices, parallel);
    log.file.reset();
    return counts;
  }
  // The reader's block is allocated here and released when the reader goes.
  GameLogReader reader(kReaderBlockSize);
  // The first bytes were read when the game log was opened; should the file
  // fail now, the reader is at its end at once and gives no record, as a
  // failed fetch does in the programs.
  (void)reader.open(std::move(log.file));
  const ReportCounts counts = ReadReportRows(report, reader, writer, notices);
  reader.close();
  return counts;
}

}  // namespace

bool RunReportCommand(const ReportCommand& command, NoticeSink& messages) {
  std::vector<OpenGameLog> logs;
  if (!OpenGameLogs(command.game_logs, logs, messages)) return false;

  CsvRowWriter writer(kWriterBufferSize);
  const bool to_standard_output = command.report_name == kStandardOutputName;
  const bool opened =
      to_standard_output ? writer.open(StandardOutputFile()) : writer.open(command.report_name);
  if (!opened) {
    logs.clear();  // the game logs are released before the message
    messages.ShowNotice(CouldNotOpenReportText(command.report_name, writer.failure()));
    return false;
  }

  RunNotices notices(messages, command.run_notices);
  const GameLogRows rows = [&](std::size_t index, NoticeSink& run_notices) {
    return ReadGameLog(*command.report, logs[index], writer, run_notices, command.parallel);
  };
  RunReport(*command.report, command.game_logs, rows, writer, notices, messages);
  if (writer.failed()) {
    messages.ShowNotice(CouldNotWriteReportText(command.report_name, writer.failure()));
    return false;
  }
  return true;
}

}  // namespace quillbox
