// quillbox: the command-line front end of both reports. It runs the desktop
// programs' own report code through the file layer, so a report holds the
// same bytes as theirs; it shows no window and asks no question.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "arithmetic.h"
#include "comeback_run.h"
#include "csv_row_writer.h"
#include "default_threads.h"
#include "game_log_reader.h"
#include "notice.h"
#include "parallel_run.h"
#include "platform/console.h"
#include "platform/file_io.h"
#include "schedule_run.h"

namespace {

constexpr char kUsage[] =
    R"(Usage: quillbox comeback [--notices] [-o REPORT] GAMELOG...
       quillbox schedule [--notices] [-o REPORT] GAMELOG...
       quillbox --help | --version

Writes the report of comeback_report or schedule_report for the game logs,
byte for byte the report that the program writes. Several game logs make one
report: one header row, then the rows of each game log in the order given.

Commands:
  comeback  games in which both teams scored more than six runs and one team
            led by six or more after five innings; the closing notice gives
            the counts and the share of all game logs together
  schedule  one row of 49 columns for every game whose two final scores
            differ; the closing notice "Finished with GAMELOG" follows the
            rows of each game log

Options:
  -o, --output REPORT  write the report to the file REPORT, created or
                       emptied first; "-" or no -o: standard output
      --notices        write every notice of the program to standard error
                       (line-score checks, progress), not just the closing
                       notice
      --threads N      read each game log on N threads at once (1: in one
                       pass from its first byte); the report and the notices
                       are the same for every N; default: the processors
                       this process may use, at most 8
  -h, --help           write this text to standard output and exit
      --version        write the version to standard output and exit
      --               ends the options: every later argument is a name

Standard error gets the closing notice and any failure, each line ended by a
line feed. Every game log is opened before the report: when one cannot be
opened, the report file is neither created nor emptied.

Exit status:
  0  the report was written in full
  1  a game log or the report could not be opened, or the report could not
     be written in full
  2  usage error (this text goes to standard error)
)";

// Exit statuses; the usage above names each.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The fast path: large blocks and a buffered writer. The bytes are those of
// the programs' small blocks and unbuffered writes.
constexpr std::size_t kReaderBlockSize = 1 << 16;
constexpr std::size_t kWriterBufferSize = 1 << 16;

// The report name that stands for standard output.
constexpr char kStandardOutputName[] = "-";

enum class Command { kNone, kComeback, kSchedule };

struct Options {
  bool help = false;
  bool version = false;
  bool notices = false;
  Command command = Command::kNone;
  bool report_given = false;
  std::string report_name = kStandardOutputName;
  std::vector<std::string> game_logs;
  quillbox::ParallelOptions parallel;  // threads 1: the one-pass path
  std::string usage_error;             // the first usage error, "" when none
};

// A game log opened before the run: held for sole use, not yet read.
struct OpenGameLog {
  std::string name;
  std::unique_ptr<quillbox::ReadableFile> file;
};

// The notice sink of the command line: notices go to standard error, each
// followed by a line feed. The run's own notices (line-score checks and
// progress) only when asked for; the closing notice and failures always.
class ConsoleNotices : public quillbox::NoticeSink {
 public:
  explicit ConsoleNotices(bool show_run_notices) : show_run_notices_(show_run_notices) {}
  void ShowNotice(const std::string& text) override {
    if (show_run_notices_) Tell(text);
  }
  static void Tell(const std::string& text) {
    // Nothing is left to tell a failure of standard error to; the exit status
    // still tells the outcome.
    (void)quillbox::WriteStandardError(text + "\n");
  }

 private:
  bool show_run_notices_;
};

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
  options.parallel.threads = quillbox::DefaultThreadCount();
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

// Writes `text` to standard output in full; false when it could not.
bool WriteStandardOutput(std::string_view text) {
  std::string reason;
  const std::int64_t took = quillbox::StandardOutputFile()->write(text.data(), text.size(), reason);
  return took == static_cast<std::int64_t>(text.size());
}

// The checks of the reader's own open, without a block for every game log
// waiting its turn: the name is acceptable, the file opens for sole use and
// its first bytes can be read. False with the system's reason otherwise.
bool OpenGameLogFile(const std::string& name, OpenGameLog& log, std::string& reason) {
  log.name = name;
  log.file = quillbox::OpenAcceptedFile(name, quillbox::OpenFileForReading, reason);
  if (!log.file) return false;
  char first = 0;
  if (log.file->read_at(0, &first, 1, reason) < 0) {
    if (reason.empty()) reason = "The game log could not be read.";
    log.file.reset();
    return false;
  }
  return true;
}

// Opens every game log in the order given; on the first that cannot be
// opened, tells which and why and releases those already open.
bool OpenGameLogs(const std::vector<std::string>& names, std::vector<OpenGameLog>& logs) {
  logs.reserve(names.size());
  for (const std::string& name : names) {
    OpenGameLog log;
    std::string reason;
    if (!OpenGameLogFile(name, log, reason)) {
      ConsoleNotices::Tell("Could not open the game log " + name + "\n" + reason);
      logs.clear();
      return false;
    }
    logs.push_back(std::move(log));
  }
  return true;
}

// Hands a waiting game log to a reader of its own, read from its first byte.
// Its block is allocated here and released when the reader goes.
std::unique_ptr<quillbox::GameLogReader> StartReading(OpenGameLog& log) {
  auto reader = std::make_unique<quillbox::GameLogReader>(kReaderBlockSize);
  // The first bytes were read when the game log was opened; should the file
  // fail now, the reader is at its end at once and gives no record, as a
  // failed fetch does in the programs.
  (void)reader->open(std::move(log.file));
  return reader;
}

// The rows of one game log, its counter of records from 1: in one pass from
// its first byte, or on several threads, which give the same rows and
// notices. The game log is released afterwards.
void ReadRows(quillbox::ReportKind kind, OpenGameLog& log, quillbox::CsvRowWriter& writer,
              ConsoleNotices& notices, const quillbox::ParallelOptions& parallel) {
  if (parallel.threads > 1) {
    quillbox::ParallelRows(kind, *log.file, writer, notices, parallel);
    log.file.reset();
    return;
  }
  std::unique_ptr<quillbox::GameLogReader> reader = StartReading(log);
  if (kind == quillbox::ReportKind::kComeback) {
    quillbox::ComebackRows(*reader, writer, notices);
  } else {
    quillbox::ScheduleRows(*reader, writer, notices);
  }
  reader->close();
}

// The comeback run over every game log: counters from 0, one header, the
// rows of each game log, both files closed, one closing notice with totals.
void RunComeback(std::vector<OpenGameLog>& logs, quillbox::CsvRowWriter& writer,
                 ConsoleNotices& notices, const quillbox::ParallelOptions& parallel) {
  quillbox::ResetComebackCounters();
  quillbox::WriteComebackHeader(writer);
  for (OpenGameLog& log : logs)
    ReadRows(quillbox::ReportKind::kComeback, log, writer, notices, parallel);
  // A failed write is remembered by the writer and told after the notice.
  (void)writer.close();
  ConsoleNotices::Tell(quillbox::ComebackClosingText());
}

// The schedule run over every game log: one header, then for each game log
// its rows (the record counter from 1 again) and its closing notice; the
// report is closed before the last closing notice, as in the program.
void RunSchedule(std::vector<OpenGameLog>& logs, quillbox::CsvRowWriter& writer,
                 ConsoleNotices& notices, const quillbox::ParallelOptions& parallel) {
  quillbox::WriteScheduleHeader(writer);
  for (std::size_t i = 0; i < logs.size(); ++i) {
    ReadRows(quillbox::ReportKind::kSchedule, logs[i], writer, notices, parallel);
    // A failed write is remembered by the writer and told after the notice.
    if (i + 1 == logs.size()) (void)writer.close();
    ConsoleNotices::Tell(quillbox::ScheduleClosingText(logs[i].name));
  }
}

// Opens the game logs, then the report, and runs the command.
int RunReport(const Options& options) {
  std::vector<OpenGameLog> logs;
  if (!OpenGameLogs(options.game_logs, logs)) return kExitFailure;

  quillbox::CsvRowWriter writer(kWriterBufferSize);
  const bool to_standard_output = options.report_name == kStandardOutputName;
  const bool opened = to_standard_output ? writer.open(quillbox::StandardOutputFile())
                                         : writer.open(options.report_name);
  if (!opened) {
    logs.clear();  // the game logs are released before the message
    ConsoleNotices::Tell("Could not open the report file " + options.report_name + "\n" +
                         writer.failure());
    return kExitFailure;
  }

  ConsoleNotices notices(options.notices);
  if (options.command == Command::kComeback) {
    RunComeback(logs, writer, notices, options.parallel);
  } else {
    RunSchedule(logs, writer, notices, options.parallel);
  }
  if (writer.failed()) {
    ConsoleNotices::Tell("Could not write all of the report file " + options.report_name + "\n" +
                         writer.failure());
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  quillbox::PrepareConsoleProcess();
  quillbox::SetArithmeticMode();

  const Options options = ParseArguments(argc, argv);
  if (options.help) return WriteStandardOutput(kUsage) ? kExitSuccess : kExitFailure;
  if (options.version) {
    return WriteStandardOutput("quillbox " QUILLBOX_VERSION "\n") ? kExitSuccess : kExitFailure;
  }
  if (!options.usage_error.empty()) {
    (void)quillbox::WriteStandardError("quillbox: " + options.usage_error + "\n\n" + kUsage);
    return kExitUsage;
  }
  return RunReport(options);
}
