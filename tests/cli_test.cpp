// The quillbox command-line tool, run as a program in a folder of its own:
// its reports against the hand-made expectations of the fixtures, several
// game logs in one report, the notices on standard error, every exit status,
// and the fast path against the desktop programs' small blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "arithmetic.h"
#include "cli_workdir.h"
#include "comeback_report.h"
#include "csv_row_writer.h"
#include "fakes/fake_notices.h"
#include "game_log_reader.h"
#include "report_test_support.h"
#include "schedule_report.h"

namespace quillbox {
namespace {

using testing::DataFile;
using testing::GameLogLine;
using testing::RecordingNotices;
using testing::RunResult;
using testing::RunSetup;
using testing::SameBytes;
using testing::Workdir;

// The rows of a report without its header row.
std::string WithoutHeader(const std::string& report) {
  const std::size_t end = report.find("\r\n");
  return end == std::string::npos ? "" : report.substr(end + 2);
}

// The header row of a report.
std::string HeaderOf(const std::string& report) {
  return report.substr(0, report.size() - WithoutHeader(report).size());
}

// Each fixture with its closing notice and the notices before it, as the
// program shows them (each line here ends with the line feed the tool adds).
struct FixtureCase {
  const char* command;
  const char* game_log;
  const char* expected_report;
  const char* run_notices;  // the line-score checks or the progress notices
  const char* closing;
};

const FixtureCase kFixtures[] = {
    {"comeback", "comeback_small.txt", "comeback_small.expected.csv", "",
     "Down by 6 after 5:  4\nComebacks to win :  2\n0.500 Percent\n"},
    {"comeback", "comeback_check_notice.txt", "comeback_check_notice.expected.csv",
     "(12)0000000x\n1(10)0(11)0000x\n",
     "Down by 6 after 5:  3\nComebacks to win :  1\n0.333 Percent\n"},
    {"schedule", "schedule_small.txt", "schedule_small.expected.csv",
     " 1 20190514  50\n 2 \"20190515\"  34\n 3 20190515  50\n 4 20190516  50\n",
     "Finished with schedule_small.txt\n"},
    {"schedule", "schedule_progress.txt", "schedule_progress.expected.csv",
     " 1 20190701  50\n 2 20190702  50\n 3 20190703  50\n 4 20190704  50\n 5 20190704  50\n"
     " 6 20190705  50\n 7 20190706  50\n 8 20190707  50\n 9 20190708  50\n",
     "Finished with schedule_progress.txt\n"},
};

TEST(QuillboxReport, FixtureGivesItsReportToFileAndToStandardOutput) {
  for (const FixtureCase& c : kFixtures) {
    SCOPED_TRACE(c.game_log);
    Workdir dir;
    dir.CopyFixture(c.game_log, c.game_log);
    const std::string expected = DataFile(c.expected_report);
    // An existing, longer report is emptied first: nothing of it is left.
    dir.Write("report.csv", std::string(expected.size() + 100, 'x'));

    const RunResult to_file = dir.Run({c.command, "-o", "report.csv", c.game_log});
    EXPECT_EQ(to_file.exit_status, 0) << to_file;
    EXPECT_TRUE(SameBytes(dir.Read("report.csv"), expected));
    EXPECT_EQ(to_file.out, "") << to_file;
    EXPECT_EQ(to_file.err, c.closing) << to_file;

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{c.command, c.game_log},
          std::vector<std::string>{c.command, "-o", "-", c.game_log},
          std::vector<std::string>{c.command, "--output=-", c.game_log}}) {
      const RunResult to_stdout = dir.Run(args);
      EXPECT_EQ(to_stdout.exit_status, 0) << to_stdout;
      EXPECT_TRUE(SameBytes(to_stdout.out, expected)) << to_stdout;
      EXPECT_EQ(to_stdout.err, c.closing) << to_stdout;
    }
  }
}

TEST(QuillboxNotices, NoticesOptionShowsEveryNoticeInTheProgramsOrder) {
  for (const FixtureCase& c : kFixtures) {
    SCOPED_TRACE(c.game_log);
    Workdir dir;
    dir.CopyFixture(c.game_log, c.game_log);
    // The option may stand before the command as well as after it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{c.command, "--notices", c.game_log},
          std::vector<std::string>{"--notices", c.command, "-o", "r.csv", c.game_log}}) {
      const RunResult run = dir.Run(args);
      EXPECT_EQ(run.exit_status, 0) << run;
      EXPECT_EQ(run.err, std::string(c.run_notices) + c.closing) << run;
    }
    EXPECT_TRUE(SameBytes(dir.Read("r.csv"), DataFile(c.expected_report)));
  }
}

TEST(QuillboxSeveralGameLogs, ComebackMakesOneReportWithTotalsOfAll) {
  Workdir dir;
  dir.CopyFixture("comeback_small.txt", "a.txt");
  dir.CopyFixture("comeback_check_notice.txt", "b.txt");
  const std::string small = DataFile("comeback_small.expected.csv");
  const std::string check = DataFile("comeback_check_notice.expected.csv");
  // 4 games with 2 comebacks and 3 with 1: 7 and 3, 3/7 = 0.4286.
  const std::string totals = "Down by 6 after 5:  7\nComebacks to win :  3\n0.429 Percent\n";

  const RunResult run = dir.Run({"comeback", "-o", "r.csv", "a.txt", "b.txt"});
  EXPECT_EQ(run.exit_status, 0) << run;
  EXPECT_TRUE(SameBytes(dir.Read("r.csv"), small + WithoutHeader(check)));
  EXPECT_EQ(run.err, totals) << run;

  // In the other order: the rows follow it, the totals stay; the closing
  // notice is shown once, after the line-score checks of every game log.
  const RunResult reversed = dir.Run({"comeback", "--notices", "b.txt", "a.txt"});
  EXPECT_EQ(reversed.exit_status, 0) << reversed;
  EXPECT_TRUE(SameBytes(reversed.out, check + WithoutHeader(small)));
  EXPECT_EQ(reversed.err, "(12)0000000x\n1(10)0(11)0000x\n" + totals) << reversed;
}

TEST(QuillboxSeveralGameLogs, ScheduleRestartsItsCounterAndFinishesEachGameLog) {
  Workdir dir;
  dir.CopyFixture("schedule_small.txt", "small.txt");
  dir.CopyFixture("schedule_progress.txt", "progress.txt");
  const std::string small = DataFile("schedule_small.expected.csv");
  const std::string progress = DataFile("schedule_progress.expected.csv");

  const RunResult quiet = dir.Run({"schedule", "small.txt", "progress.txt"});
  EXPECT_EQ(quiet.exit_status, 0) << quiet;
  EXPECT_TRUE(SameBytes(quiet.out, small + WithoutHeader(progress)));
  EXPECT_EQ(quiet.err, "Finished with small.txt\nFinished with progress.txt\n") << quiet;

  const RunResult all = dir.Run({"schedule", "--notices", "progress.txt", "small.txt"});
  EXPECT_EQ(all.exit_status, 0) << all;
  EXPECT_TRUE(SameBytes(all.out, progress + WithoutHeader(small)));
  EXPECT_EQ(all.err,
            " 1 20190701  50\n 2 20190702  50\n 3 20190703  50\n 4 20190704  50\n"
            " 5 20190704  50\n 6 20190705  50\n 7 20190706  50\n 8 20190707  50\n"
            " 9 20190708  50\n"
            "Finished with progress.txt\n"
            " 1 20190514  50\n 2 \"20190515\"  34\n 3 20190515  50\n 4 20190516  50\n"
            "Finished with small.txt\n")
      << all;
}

// Each game log is read by a reader of its own from its first byte: what
// ends one (a Ctrl-Z with bytes after it, a last record without its line
// end, an empty file) never reaches into the next.
TEST(QuillboxSeveralGameLogs, EachGameLogIsReadOnItsOwn) {
  const std::string game_log = DataFile("comeback_small.txt");
  const std::string expected = DataFile("comeback_small.expected.csv");
  struct Case {
    const char* name;
    std::string first;
  };
  const Case cases[] = {
      {"ctrl-z then bytes", game_log + "\x1a" + "\"19990101\",\"junk\"\r\n"},
      {"no final line end", game_log.substr(0, game_log.size() - 2)},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workdir dir;
    dir.Write("first.txt", c.first);
    dir.Write("second.txt", game_log);
    const RunResult run = dir.Run({"comeback", "first.txt", "second.txt"});
    EXPECT_EQ(run.exit_status, 0) << run;
    const std::string first_rows = c.first.empty() ? "" : WithoutHeader(expected);
    EXPECT_TRUE(SameBytes(run.out, expected + first_rows)) << run;
  }

  // An empty game log alone: the header row, 0, 0 and the share 0.000, and
  // the warning that it holds no game.
  Workdir dir;
  dir.Write("empty.txt", "");
  const RunResult run = dir.Run({"comeback", "empty.txt"});
  EXPECT_EQ(run.exit_status, 0) << run;
  EXPECT_TRUE(SameBytes(run.out, HeaderOf(expected)));
  EXPECT_EQ(run.err,
            "Down by 6 after 5:  0\nComebacks to win :  0\n0.000 Percent\n"
            "quillbox: warning: empty.txt: no line has 161 fields; is it a game log?\n")
      << run;
}

// Games of a made-up season for the long runs: every game one comeback
// row, `games` of them, with its expected row built alongside.
struct LongSeason {
  std::string game_log;
  std::string rows;
};

LongSeason MakeLongSeason(int games) {
  LongSeason season;
  for (int g = 0; g < games; ++g) {
    const std::string day = std::to_string(10 + g % 20);
    const std::string team = "T" + std::to_string(g);
    season.game_log += GameLogLine({{1, "\"201905" + day + "\""},
                                    {4, "\"" + team + "\""},
                                    {5, "\"AL\""},
                                    {7, "\"HOM\""},
                                    {8, "\"NL\""},
                                    {10, "8"},
                                    {11, "9"},
                                    {20, "\"710000000\""},
                                    {21, "\"100000080\""}});
    season.rows += "\"05/" + day + "/2019\",\"" + team +
                   "\",\"AL\",\"HOM\",\"NL\",\" 8- 1\",\"\"710000000\"\",\"\"100000080\"\","
                   "\" 8- 9\",\"Y\"\r\n";
  }
  return season;
}

// A report cut short by the file size limit: the closing notice, then the
// failure; on disk exactly the bytes that fitted, the start of the report.
TEST(QuillboxWriteFailure, FileSizeLimitCutsTheReportShort) {
  const LongSeason season = MakeLongSeason(1500);  // a report of 160 KiB
  const std::string header = HeaderOf(DataFile("comeback_small.expected.csv"));
  struct Case {
    const char* name;
    const char* command;
    std::string game_log;
    std::string full_report;
    rlim_t limit;
    std::string closing;
  };
  const Case cases[] = {
      {"nothing fits", "comeback", DataFile("comeback_small.txt"),
       DataFile("comeback_small.expected.csv"), 0, kFixtures[0].closing},
      {"one byte short", "comeback", DataFile("comeback_small.txt"),
       DataFile("comeback_small.expected.csv"), 444, kFixtures[0].closing},
      {"schedule", "schedule", DataFile("schedule_progress.txt"),
       DataFile("schedule_progress.expected.csv"), 1000, "Finished with gl.txt\n"},
      {"past the first buffer", "comeback", season.game_log, header + season.rows, 100000,
       "Down by 6 after 5:  1500\nComebacks to win :  1500\n1.000 Percent\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LT(c.limit, c.full_report.size());
    Workdir dir;
    dir.Write("gl.txt", c.game_log);
    RunSetup setup;
    setup.file_size_limit = c.limit;
    const RunResult run = dir.Run({c.command, "-o", "r.csv", "gl.txt"}, setup);
    EXPECT_EQ(run.exit_status, 1) << run;
    EXPECT_TRUE(SameBytes(dir.Read("r.csv"), c.full_report.substr(0, c.limit)));
    const std::string failure =
        c.closing + "quillbox: Could not write all of the report file r.csv: ";
    ASSERT_EQ(run.err.substr(0, failure.size()), failure) << run;
    const std::string reason = run.err.substr(failure.size());
    EXPECT_GT(reason.size(), 1u) << run;
    EXPECT_EQ(reason.find('\n'), reason.size() - 1) << run;  // one line, then the line feed
  }
}

// A reader that has gone before the first byte: the run ends at its first
// write, quietly and with 0, and no signal ends it (SIGPIPE starts at its
// default). More in cli_unix_test.
TEST(QuillboxWriteFailure, StandardOutputWithoutReaderEndsTheRunQuietly) {
  Workdir dir;
  dir.CopyFixture("comeback_small.txt", "gl.txt");
  RunSetup setup;
  setup.stdout_reader_gone = true;
  const RunResult run = dir.Run({"comeback", "gl.txt"}, setup);
  EXPECT_EQ(run.signal, 0) << run;
  EXPECT_EQ(run.exit_status, 0) << run;
  EXPECT_EQ(run.err, "") << run;
}

// A season of made-up games that reaches the odd corners of the reader and
// the writer: quoted and unquoted items, a tab before a quoted date, equal
// and unequal final scores, innings of ten runs or more among the first
// five of either team, and one item longer than a block and the buffer.
std::string VariedSeason(int games) {
  std::uint32_t state = 20190328;
  const auto next = [&state](std::uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  };
  const auto line_score = [&next] {
    std::string line = "\"";
    for (int inning = 0; inning < 9; ++inning) {
      line += next(8) == 0 ? "(1" + std::to_string(next(10)) + ")" : std::to_string(next(7));
    }
    return line + "\"";
  };
  std::string log;
  for (int g = 0; g < games; ++g) {
    std::map<int, std::string> items;
    for (int n = 1; n <= 161; ++n) {
      const std::string text = "f" + std::to_string(n) + "g" + std::to_string(g);
      items[n] = next(2) == 0 ? "\"" + text + " x, y\"" : text;
    }
    const std::string date = "20190" + std::to_string(1 + next(9)) + std::to_string(10 + next(19));
    items[1] = next(4) == 0 ? "\t\"" + date + "\"" : "\"" + date + "\"";
    items[10] = std::to_string(next(16));
    items[11] = next(10) == 0 ? items[10] : std::to_string(next(16));
    items[20] = line_score();
    items[21] = line_score();
    if (g == games / 2) items[17] = "\"" + std::string(100000, 'p') + "\"";
    log += GameLogLine(items);
  }
  return log;
}

TEST(QuillboxFastPath, SameReportAndNoticesAsTheProgramsSmallBlocks) {
  const std::string season = VariedSeason(3000);
  SetArithmeticMode();
  for (const std::string command : {"comeback", "schedule"}) {
    SCOPED_TRACE(command);
    Workdir dir;
    dir.Write("season.txt", season);
    // The programs' own path: 128-byte blocks and no writer buffer.
    GameLogReader reader;
    ASSERT_TRUE(reader.open(dir.path("season.txt")));
    CsvRowWriter writer;
    ASSERT_TRUE(writer.open(dir.path("program.csv")));
    RecordingNotices notices;
    RunReport(command == "comeback" ? ComebackReport() : ScheduleReport(), reader, writer,
              "season.txt", notices);
    std::string shown;
    for (const std::string& text : notices.texts) shown += text + "\n";
    const std::string program_report = dir.Read("program.csv");
    // The season reaches what it is meant to: rows, notices before the
    // closing one, and for the schedule a report of many buffers.
    ASSERT_GT(WithoutHeader(program_report).size(), 0u);
    ASSERT_GT(notices.texts.size(), 2u);
    if (command == "schedule") {
      ASSERT_GT(program_report.size(), 10u * 65536);
    }

    const RunResult run = dir.Run({command, "--notices", "-o", "tool.csv", "season.txt"});
    EXPECT_EQ(run.exit_status, 0) << run;
    EXPECT_TRUE(SameBytes(dir.Read("tool.csv"), program_report));
    EXPECT_EQ(run.err, shown) << run;
  }
}

// Nothing is written when a game log cannot be opened: the report is not
// created, an existing one keeps its bytes, and a report that is one of the
// game logs is never emptied.
TEST(QuillboxExitStatus, FileThatCannotBeOpenedGivesOneAndTouchesNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // the first line
    std::string reason;   // the second line; "" for any
  };
  const Case cases[] = {
      {"missing game log",
       {"comeback", "-o", "new.csv", "missing.txt"},
       "Could not open the game log missing.txt",
       "No such file or directory"},
      {"second game log missing",
       {"schedule", "-o", "old.csv", "a.txt", "missing.txt"},
       "Could not open the game log missing.txt",
       "No such file or directory"},
      {"folder as game log",
       {"comeback", "-o", "old.csv", "folder"},
       "Could not open the game log folder",
       "Is a directory"},
      {"pattern as game log",
       {"comeback", "-o", "new.csv", "*.txt"},
       "Could not open the game log *.txt",
       ""},
      {"same game log twice",
       {"comeback", "-o", "new.csv", "a.txt", "a.txt"},
       "Could not open the game log a.txt",
       "The file is the game log a.txt, named before."},
      {"names after --",
       {"comeback", "-o", "new.csv", "--", "--notices"},
       "Could not open the game log --notices",
       "No such file or directory"},
      {"report in a missing folder",
       {"comeback", "-o", "nowhere/r.csv", "a.txt"},
       "Could not open the report file nowhere/r.csv",
       "No such file or directory"},
      {"report is the game log",
       {"comeback", "-o", "a.txt", "a.txt"},
       "Could not open the report file a.txt",
       "The file is the game log a.txt."},
      {"report is the second game log",
       {"schedule", "-o", "./b.txt", "a.txt", "b.txt"},
       "Could not open the report file ./b.txt",
       "The file is the game log b.txt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workdir dir;
    dir.CopyFixture("comeback_small.txt", "a.txt");
    dir.CopyFixture("schedule_small.txt", "b.txt");
    dir.Write("old.csv", "keep these bytes\r\n");
    dir.MakeFolder("folder");
    const auto names_before = dir.Names();

    const RunResult run = dir.Run(c.args);
    EXPECT_EQ(run.exit_status, 1) << run;
    EXPECT_EQ(run.out, "") << run;
    // One line: the program's name, the notice's two lines joined by ": ".
    const std::string first = "quillbox: " + c.message + ": ";
    ASSERT_EQ(run.err.substr(0, first.size()), first) << run;
    const std::string reason = run.err.substr(first.size());
    if (!c.reason.empty()) {
      EXPECT_EQ(reason, c.reason + "\n") << run;
    }
    EXPECT_GT(reason.size(), 1u) << run;
    EXPECT_EQ(reason.find('\n'), reason.size() - 1) << run;
    EXPECT_EQ(dir.Names(), names_before) << run;
    EXPECT_EQ(dir.Read("old.csv"), "keep these bytes\r\n");
    EXPECT_EQ(dir.Read("a.txt"), DataFile("comeback_small.txt"));
    EXPECT_EQ(dir.Read("b.txt"), DataFile("schedule_small.txt"));
  }
}

TEST(QuillboxUsage, UsageErrorGivesTwoWithOneLineAndWhereToFindHelp) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{}, "no command given"},
      {{"-o", "r.csv", "a.txt"}, "unknown command 'a.txt' (comeback or schedule)"},
      {{"bogus", "a.txt"}, "unknown command 'bogus' (comeback or schedule)"},
      {{"comeback"}, "no game log given"},
      {{"schedule", "-o", "r.csv"}, "no game log given"},
      {{"comeback", "a.txt", "-o"}, "the option -o needs a report name"},
      {{"schedule", "a.txt", "--output"}, "the option --output needs a report name"},
      {{"comeback", "--bogus", "a.txt"}, "unknown option '--bogus'"},
      {{"comeback", "-x", "a.txt"}, "unknown option '-x'"},
      {{"comeback", "-o", "r.csv", "--output", "s.csv", "a.txt"}, "the report is named twice"},
  };
  Workdir dir;
  dir.CopyFixture("comeback_small.txt", "a.txt");
  const RunResult help = dir.Run({"--help"});
  ASSERT_EQ(help.exit_status, 0) << help;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const RunResult run = dir.Run(c.args);
    EXPECT_EQ(run.exit_status, 2) << run;
    EXPECT_EQ(run.out, "") << run;
    EXPECT_EQ(run.err, "quillbox: " + c.message + "\nTry 'quillbox --help' for more information.\n")
        << run;
    EXPECT_EQ(dir.Names(), std::set<std::string>{"a.txt"}) << run;
  }
}

TEST(QuillboxUsage, HelpAndVersionGoToStandardOutputBeforeAnythingElse) {
  Workdir dir;
  const RunResult help = dir.Run({"--help"});
  EXPECT_EQ(help.exit_status, 0) << help;
  EXPECT_EQ(help.err, "") << help;
  EXPECT_EQ(help.out.rfind("Usage: quillbox comeback [--notices] [-o REPORT] GAMELOG...\n", 0), 0u)
      << help;
  // The usage names every exit status.
  for (const char* status : {"\n  0  ", "\n  1  ", "\n  2  "}) {
    EXPECT_NE(help.out.find(status), std::string::npos) << status << help;
  }
  // Help wins wherever it stands, even beside an error or a missing file.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-h"}, std::vector<std::string>{"comeback", "--help"},
        std::vector<std::string>{"--bogus", "--help"},
        std::vector<std::string>{"schedule", "-o", "r.csv", "missing.txt", "--help"}}) {
    const RunResult run = dir.Run(args);
    EXPECT_EQ(run.exit_status, 0) << run;
    EXPECT_EQ(run.out, help.out) << run;
    EXPECT_EQ(run.err, "") << run;
  }
  const RunResult version = dir.Run({"--version"});
  EXPECT_EQ(version.exit_status, 0) << version;
  EXPECT_EQ(version.out, "quillbox " QUILLBOX_VERSION "\n") << version;
  EXPECT_EQ(version.err, "") << version;
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
}  // namespace quillbox
