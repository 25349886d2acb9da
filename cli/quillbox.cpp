// quillbox: the command-line front end of both reports. It runs the desktop
// programs' own report code through the file layer, so a report holds the
// same bytes as theirs; it shows no window and asks no question.
#include <charconv>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "arithmetic.h"
#include "comeback_report.h"
#include "console.h"
#include "console_messages.h"
#include "default_threads.h"
#include "messages.h"
#include "notice_sink.h"
#include "processors.h"
#include "report_command.h"
#include "report_output.h"
#include "schedule_report.h"
#include "stream_io.h"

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
      --threads N      read the game logs on N threads at once, one pool for
                       all of them (1: each in one pass from its first
                       byte); never more threads than the processors this
                       process may use; the report and the notices are the
                       same for every N; pipes, FIFOs and archive members
                       are always read in one pass; default: the processors
                       this process may use, at most 8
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

struct Options {
  bool help = false;
  bool version = false;
  bool report_given = false;
  quillbox::ReportCommand run;  // no report until the command is named
  std::string usage_error;      // the first usage error, "" when none
};

// The messages of the command line: each text to standard error, followed
// by a line feed.
class ConsoleMessages : public quillbox::NoticeSink {
 public:
  void ShowNotice(const std::string& text) override { quillbox::TellLine(text); }
};

void UsageError(Options& options, const std::string& message) {
  if (options.usage_error.empty()) options.usage_error = message;
}

void SetReport(Options& options, std::string_view name) {
  if (options.report_given) UsageError(options, "the report is named twice");
  options.report_given = true;
  options.run.report_name = name;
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

void SetThreads(Options& options, std::string_view value) {
  options.run.parallel.threads = static_cast<int>(PositiveNumber(value, 1024));
  if (options.run.parallel.threads == 0)
    UsageError(options, "--threads takes a number from 1 to 1024");
}

// The first name is the command; every later one a game log.
void AddName(Options& options, std::string_view name) {
  if (options.run.report != nullptr) {
    options.run.game_logs.emplace_back(name);
  } else if (name == "comeback") {
    options.run.report = &quillbox::ComebackReport();
  } else if (name == "schedule") {
    options.run.report = &quillbox::ScheduleReport();
  } else {
    UsageError(options, "unknown command '" + std::string(name) + "' (comeback or schedule)");
  }
}

// Options may stand before or after the command and among the game logs; "-"
// alone is a name. Parsing goes on after an error, so that --help anywhere
// still wins.
Options ParseArguments(int argc, char** argv) {
  Options options;
  const unsigned processors = quillbox::UsableProcessorCount();
  options.run.parallel.threads = quillbox::DefaultThreadCount(processors);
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
      options.run.run_notices = true;
    } else if (arg == "-o" || arg == "--output") {
      if (i + 1 < argc) {
        SetReport(options, argv[++i]);
      } else {
        UsageError(options, "the option " + std::string(arg) + " needs a report name");
      }
    } else if (arg == "--threads") {
      if (i + 1 < argc) {
        SetThreads(options, argv[++i]);
      } else {
        UsageError(options, "the option " + std::string(arg) + " needs a number");
      }
    } else if (arg.starts_with("--threads=")) {
      SetThreads(options, arg.substr(std::string_view("--threads=").size()));
    } else if (arg.starts_with("--output=")) {
      SetReport(options, arg.substr(std::string_view("--output=").size()));
    } else if (arg.starts_with("-o")) {
      SetReport(options, arg.substr(2));
    } else {
      UsageError(options, "unknown option '" + std::string(arg) + "'");
    }
  }
  // However many are asked for, no more reading threads than the process
  // has processors to run them on; one is the one-pass path.
  options.run.parallel.threads = quillbox::ReadingThreads(options.run.parallel.threads, processors);
  if (options.run.report == nullptr) UsageError(options, "no command given");
  if (options.run.game_logs.empty()) UsageError(options, "no game log given");
  return options;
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
  ConsoleMessages messages;
  try {
    return quillbox::RunReportCommand(options.run, messages) ? kExitSuccess : kExitFailure;
  } catch (const std::bad_alloc&) {
    // Outside the reading (the run tells its own): one line, no abort.
    quillbox::TellLine(quillbox::FailureLine(quillbox::kOutOfMemoryReason));
    return kExitFailure;
  }
}
