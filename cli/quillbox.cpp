// quillbox: the command-line front end of both reports. It runs the desktop
// programs' own report code through the file layer, so a report holds the
// same bytes as theirs; it shows no window and asks no question.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "arithmetic.h"
#include "comeback_run.h"
#include "console_messages.h"
#include "csv_row_writer.h"
#include "game_log_reader.h"
#include "input_source.h"
#include "line_fields.h"
#include "notice.h"
#include "parallel_run.h"
#include "platform/console.h"
#include "platform/file_io.h"
#include "platform/stream_io.h"
#include "report_output.h"
#include "same_files.h"
#include "schedule_run.h"

namespace {

constexpr char kUsage[] =
    R"(Usage: quillbox comeback [--notices] [-o REPORT] GAMELOG...
       quillbox schedule [--notices] [-o REPORT] GAMELOG...
       quillbox --help | --version

Writes the report of comeback_report or schedule_report for the game logs,
byte for byte the report that the program writes. Several game logs make one
report: one header row, then the rows of each game log in the order given.

A GAMELOG is a file; "-" for standard input; a pipe or FIFO, read in one pass
from its first byte (a FIFO that no program has open for writing is refused
at once); or a zip archive, which stands for its members named GL*.TXT (any
case) in name order, each read as if given on its own and named
ARCHIVE/MEMBER in the notices (a build without zip support says so).

Commands:
  comeback  games in which both teams scored more than six runs and one team
            led by six or more after five innings; the closing notice gives
            the counts and the share of all game logs together
  schedule  one row of 49 columns for every game whose two final scores
            differ; the closing notice "Finished with GAMELOG" follows the
            rows of each game log

Options:
  -o, --output REPORT  write the report to the file REPORT, created or
                       emptied first; "-" or no -o: standard output; a FIFO
                       that no program has open for reading is refused at
                       once
      --notices        write every notice of the program to standard error
                       (line-score checks, progress), not just the closing
                       notice
      --threads N      read each game log on N threads at once (1: in one
                       pass from its first byte); the report and the notices
                       are the same for every N; pipes, FIFOs and archive
                       members are always read in one pass; default: the
                       processors there are, at most 8
  -h, --help           write this text to standard output and exit
      --version        write the version to standard output and exit
      --               ends the options: every later argument is a name

Standard error gets the closing notice, each line ended by a line feed, and
after the closing notice that covers a game log in which no line has 161
fields, "quillbox: warning: GAMELOG: no line has 161 fields; is it a game
log?". Every other message is one line that starts with "quillbox: ".

Every game log is opened before the report: when one cannot be opened, when
one file is named twice as a game log, or when the report or standard output
is one of the game logs, nothing is written and the report file is neither
created nor emptied. A report sent
to a pipe or FIFO whose reader stops reading (quillbox ... | head -1) ends
the run at once, with no message and exit status 0, as gzip does.

Exit status:
  0  the report was written in full, or its reader stopped reading it
  1  a game log or the report could not be opened, a game log could not be
     read in full, or the report could not be written in full
  2  usage error (one line on standard error, and where to find this text)
)";

// Exit statuses; the usage above names each.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The fast path: large blocks and a buffered writer. The bytes are those of
// the programs' small blocks and unbuffered writes.
constexpr std::size_t kReaderBlockSize = 1 << 16;
constexpr std::size_t kWriterBufferSize = 1 << 16;

// The default number of threads is the processors there are, up to this.
constexpr unsigned kMostDefaultThreads = 8;

enum class Command { kNone, kComeback, kSchedule };

struct Options {
  bool help = false;
  bool version = false;
  bool notices = false;
  Command command = Command::kNone;
  bool report_given = false;
  std::string report_name = quillbox::kStandardOutputName;
  std::vector<std::string> game_logs;
  quillbox::ParallelOptions parallel;  // threads 1: the one-pass path
  std::string usage_error;             // the first usage error, "" when none
};

// The processors there are, at most kMostDefaultThreads (1 when unknown).
int DefaultThreads() {
  const unsigned processors = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(processors, 1u, kMostDefaultThreads));
}

// The notice sink of the command line: notices go to standard error, each
// followed by a line feed, only when asked for (line-score checks and
// progress). The closing notices are told always, with TellLine.
class ConsoleNotices : public quillbox::NoticeSink {
 public:
  explicit ConsoleNotices(bool show_run_notices) : show_run_notices_(show_run_notices) {}
  void ShowNotice(const std::string& text) override {
    if (show_run_notices_) quillbox::TellLine(text);
  }

 private:
  bool show_run_notices_;
};

// A failure as the programs word it in a notice, on one line.
void TellFailure(const std::string& notice) { quillbox::TellLine(quillbox::FailureLine(notice)); }

void UsageError(Options& options, const std::string& message) {
  if (options.usage_error.empty()) options.usage_error = message;
}

void SetReport(Options& options, std::string_view name) {
  if (options.report_given) UsageError(options, "the report is named twice");
  options.report_given = true;
  options.report_name = name;
}

// A whole number from 1 to `most`, or 0 when `text` is none.
std::uint64_t PositiveNumber(std::string_view text, std::uint64_t most) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > most) {
    return 0;
  }
  return value;
}

// --threads N, and the chunk size --chunk-size N, which is no option of the
// usage: the tests set it small, so that chunk edges fall everywhere.
void SetNumber(Options& options, std::string_view option, std::string_view value) {
  if (option == "--threads") {
    options.parallel.threads = static_cast<int>(PositiveNumber(value, 1024));
    if (options.parallel.threads == 0)
      UsageError(options, "--threads takes a number from 1 to 1024");
  } else {
    options.parallel.chunk_size = static_cast<std::size_t>(PositiveNumber(value, 1u << 30));
    if (options.parallel.chunk_size == 0)
      UsageError(options, "--chunk-size takes a number of bytes");
  }
}

// The first name is the command; every later one a game log.
void AddName(Options& options, std::string_view name) {
  if (options.command != Command::kNone) {
    options.game_logs.emplace_back(name);
  } else if (name == "comeback") {
    options.command = Command::kComeback;
  } else if (name == "schedule") {
    options.command = Command::kSchedule;
  } else {
    UsageError(options, "unknown command '" + std::string(name) + "' (comeback or schedule)");
  }
}

// Options may stand before or after the command and among the game logs; "-"
// alone is a name. Parsing goes on after an error, so that --help anywhere
// still wins.
Options ParseArguments(int argc, char** argv) {
  Options options;
  options.parallel.threads = DefaultThreads();
  bool names_only = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (names_only || arg.size() < 2 || arg[0] != '-') {
      AddName(options, arg);
    } else if (arg == "--") {
      names_only = true;
    } else if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--notices") {
      options.notices = true;
    } else if (arg == "-o" || arg == "--output") {
      if (i + 1 < argc) {
        SetReport(options, argv[++i]);
      } else {
        UsageError(options, "the option " + std::string(arg) + " needs a report name");
      }
    } else if (arg == "--threads" || arg == "--chunk-size") {
      if (i + 1 < argc) {
        SetNumber(options, arg, argv[++i]);
      } else {
        UsageError(options, "the option " + std::string(arg) + " needs a number");
      }
    } else if (arg.starts_with("--threads=") || arg.starts_with("--chunk-size=")) {
      const std::size_t equals = arg.find('=');
      SetNumber(options, arg.substr(0, equals), arg.substr(equals + 1));
    } else if (arg.starts_with("--output=")) {
      SetReport(options, arg.substr(std::string_view("--output=").size()));
    } else if (arg.starts_with("-o")) {
      SetReport(options, arg.substr(2));
    } else {
      UsageError(options, "unknown option '" + std::string(arg) + "'");
    }
  }
  if (options.command == Command::kNone) UsageError(options, "no command given");
  if (options.game_logs.empty()) UsageError(options, "no game log given");
  return options;
}

// What reading one game log left to tell after its closing notice.
struct LogOutcome {
  bool looks_like_game_log = true;  // a line of 161 fields was seen
  std::string read_failure;         // why the data ended early, "" when it did not
};

// "Could not open the game log NAME" and why.
std::string OpenFailure(const std::string& name, const std::string& reason) {
  return "Could not open the game log " + name + "\n" + reason;
}

// Opens every game log in the order given; on the first that cannot be
// opened, tells which and why and releases those already open. An archive
// without a game log among its members is told as a warning.
bool OpenGameLogs(const std::vector<std::string>& names,
                  std::vector<quillbox::GameLogInput>& logs) {
  for (const std::string& name : names) {
    const std::size_t before = logs.size();
    std::string reason;
    if (!quillbox::OpenGameLogInput(name, logs, reason)) {
      TellFailure(OpenFailure(name, reason));
      logs.clear();
      return false;
    }
    if (logs.size() == before) {
      quillbox::TellLine(quillbox::WarningLine(name, "no member is named GL*.TXT"));
    }
  }
  return true;
}

// The rows of one game log in one pass from its first byte, with a reader of
// its own whose block is allocated here and released when it goes.
void ReadRowsInOnePass(quillbox::ReportKind kind, quillbox::GameLogInput& log,
                       quillbox::CsvRowWriter& writer, ConsoleNotices& notices,
                       LogOutcome& outcome) {
  quillbox::LineFieldCheck check;
  std::string reason;
  std::unique_ptr<quillbox::ReadableFile> source = quillbox::OnePassSource(log, check, reason);
  if (!source) {
    outcome.read_failure = reason;
    return;
  }
  quillbox::GameLogReader reader(kReaderBlockSize);
  // The first bytes were read when the game log was opened; should the file
  // fail now, the reader is at its end at once and gives no record, and its
  // failure is told after the closing notice.
  (void)reader.open(std::move(source));
  if (kind == quillbox::ReportKind::kComeback) {
    quillbox::ComebackRows(reader, writer, notices);
  } else {
    quillbox::ScheduleRows(reader, writer, notices);
  }
  outcome.read_failure = reader.failure();
  reader.close();  // the check has seen every byte read
  // Data that ended early is told as such; what was read proves nothing.
  outcome.looks_like_game_log = check.found() || !outcome.read_failure.empty();
}

// The rows of one game log, its counter of records from 1: on several
// threads where the file takes reads at any offset, which give the rows and
// notices of one pass, else in one pass. The game log is released afterwards.
LogOutcome ReadRows(quillbox::ReportKind kind, quillbox::GameLogInput& log,
                    quillbox::CsvRowWriter& writer, ConsoleNotices& notices,
                    const quillbox::ParallelOptions& parallel) {
  LogOutcome outcome;
  if (parallel.threads > 1 && log.seekable) {
    quillbox::ParallelRows(kind, *log.file, writer, notices, parallel);
    quillbox::LineFieldCheck check;
    quillbox::CheckFromFirstByte(*log.file, check);
    outcome.looks_like_game_log = check.found();
  } else {
    ReadRowsInOnePass(kind, log, writer, notices, outcome);
  }
  log.file.reset();
  return outcome;
}

void TellWarning(const quillbox::GameLogInput& log, const LogOutcome& outcome) {
  if (!outcome.looks_like_game_log) {
    quillbox::TellLine(
        quillbox::WarningLine(log.name, "no line has 161 fields; is it a game log?"));
  }
}

// The comeback run over every game log: counters from 0, one header, the
// rows of each game log, both files closed, one closing notice with totals,
// then the warnings of every game log.
std::vector<LogOutcome> RunComeback(std::vector<quillbox::GameLogInput>& logs,
                                    quillbox::CsvRowWriter& writer, ConsoleNotices& notices,
                                    const quillbox::ParallelOptions& parallel) {
  std::vector<LogOutcome> outcomes;
  quillbox::ResetComebackCounters();
  quillbox::WriteComebackHeader(writer);
  for (quillbox::GameLogInput& log : logs) {
    outcomes.push_back(ReadRows(quillbox::ReportKind::kComeback, log, writer, notices, parallel));
  }
  // A failed write is remembered by the writer and told after the notice.
  (void)writer.close();
  quillbox::TellLine(quillbox::ComebackClosingText());
  for (std::size_t i = 0; i < logs.size(); ++i) TellWarning(logs[i], outcomes[i]);
  return outcomes;
}

// The schedule run over every game log: one header, then for each game log
// its rows (the record counter from 1 again), its closing notice and its
// warning; the report is closed before the last closing notice, as in the
// program.
std::vector<LogOutcome> RunSchedule(std::vector<quillbox::GameLogInput>& logs,
                                    quillbox::CsvRowWriter& writer, ConsoleNotices& notices,
                                    const quillbox::ParallelOptions& parallel) {
  std::vector<LogOutcome> outcomes;
  quillbox::WriteScheduleHeader(writer);
  for (std::size_t i = 0; i < logs.size(); ++i) {
    outcomes.push_back(
        ReadRows(quillbox::ReportKind::kSchedule, logs[i], writer, notices, parallel));
    // A failed write is remembered by the writer and told after the notice.
    if (i + 1 == logs.size()) (void)writer.close();
    quillbox::TellLine(quillbox::ScheduleClosingText(logs[i].name));
    TellWarning(logs[i], outcomes[i]);
  }
  return outcomes;
}

// Tells every game log whose data ended early; false when there was one.
bool AllRead(const std::vector<quillbox::GameLogInput>& logs,
             const std::vector<LogOutcome>& outcomes) {
  bool all = true;
  for (std::size_t i = 0; i < logs.size(); ++i) {
    if (outcomes[i].read_failure.empty()) continue;
    TellFailure("Could not read all of the game log " + logs[i].name + "\n" +
                outcomes[i].read_failure);
    all = false;
  }
  return all;
}

// Checks the names, opens the game logs, then the report, and runs the
// command.
int RunReport(const Options& options) {
  const std::string conflict = quillbox::SameFileConflict(options.game_logs, options.report_name);
  if (!conflict.empty()) {
    TellFailure(conflict);
    return kExitFailure;
  }
  std::vector<quillbox::GameLogInput> logs;
  if (!OpenGameLogs(options.game_logs, logs)) return kExitFailure;

  quillbox::CsvRowWriter writer(kWriterBufferSize);
  std::string reason;
  if (!quillbox::OpenReport(options.report_name, writer, reason)) {
    logs.clear();  // the game logs are released before the message
    TellFailure("Could not open the report file " + options.report_name + "\n" + reason);
    return kExitFailure;
  }

  ConsoleNotices notices(options.notices);
  const std::vector<LogOutcome> outcomes =
      options.command == Command::kComeback ? RunComeback(logs, writer, notices, options.parallel)
                                            : RunSchedule(logs, writer, notices, options.parallel);
  const bool all_read = AllRead(logs, outcomes);
  if (writer.failed()) {
    TellFailure("Could not write all of the report file " + options.report_name + "\n" +
                writer.failure());
    return kExitFailure;
  }
  return all_read ? kExitSuccess : kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else is opened: a file opened on a closed descriptor 1
  // or 2 would get the notices written into it.
  quillbox::EnsureStandardStreamsOpen();
  quillbox::PrepareConsoleProcess();
  quillbox::SetArithmeticMode();

  const Options options = ParseArguments(argc, argv);
  if (options.help) return quillbox::WriteToStandardOutput(kUsage) ? kExitSuccess : kExitFailure;
  if (options.version) {
    return quillbox::WriteToStandardOutput("quillbox " QUILLBOX_VERSION "\n") ? kExitSuccess
                                                                              : kExitFailure;
  }
  if (!options.usage_error.empty()) {
    quillbox::TellLine(quillbox::UsageErrorLines(options.usage_error));
    return kExitUsage;
  }
  return RunReport(options);
}
