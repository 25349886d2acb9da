// quillbox on several threads against quillbox on one: the same report
// bytes, the same messages and the same outcome over generated seasons and
// odd game logs, several at once, with chunks so small that their edges fall
// everywhere (through the tool's run itself), and as programs with their
// standard output, standard error and exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_workdir.h"
#include "comeback_report.h"
#include "fakes/fake_notices.h"
#include "game_log_generator.h"
#include "report_command.h"
#include "report_test_support.h"
#include "schedule_report.h"

namespace quillbox {
namespace {

using testing::GameLogLine;
using testing::RecordingNotices;
using testing::RunResult;
using testing::SameBytes;
using testing::Workdir;

std::string Season(std::uint64_t seed, int games) {
  bench::GameLogGenerator generator(seed, 2019);
  std::string log;
  for (int g = 0; g < games; ++g) generator.append_next_game(log);
  return log;
}

// A generated season with odd lines spliced in after line `at`.
std::string SeasonWith(std::uint64_t seed, int games, int at, const std::string& odd) {
  const std::string season = Season(seed, games);
  std::size_t cut = 0;
  for (int line = 0; line < at; ++line) cut = season.find("\r\n", cut) + 2;
  return season.substr(0, cut) + odd + season.substr(cut);
}

// What the tool's run left: whether the report was written in full, every
// message in order, and the report ("(no report)" when none was made).
struct Outcome {
  bool written = false;
  std::vector<std::string> messages;
  std::string report;
};

Outcome RunIn(const Workdir& dir, const Report& report, const std::vector<std::string>& logs,
              bool run_notices, const ParallelOptions& parallel) {
  std::filesystem::remove(dir.path("r.csv"));
  ReportCommand command;
  command.report = &report;
  for (const std::string& log : logs) command.game_logs.push_back(dir.path(log));
  command.report_name = dir.path("r.csv");
  command.run_notices = run_notices;
  command.parallel = parallel;
  RecordingNotices messages;
  Outcome outcome;
  outcome.written = RunReportCommand(command, messages);
  outcome.messages = messages.texts;
  outcome.report = dir.Exists("r.csv") ? dir.Read("r.csv") : "(no report)";
  return outcome;
}

void ExpectSame(const Outcome& threads, const Outcome& one) {
  EXPECT_EQ(threads.written, one.written);
  EXPECT_EQ(threads.messages, one.messages);
  EXPECT_TRUE(SameBytes(threads.report, one.report));
}

TEST(QuillboxThreads, SameReportNoticesAndStatusAsOneThread) {
  std::map<int, std::string> quoted = {
      {1, "\"20190601\""},     {4, "\"NY\r\nA\""},   {10, "9"}, {11, "8"}, {17, "\"P, \x1a\""},
      {20, "\"(12)0000000\""}, {21, "\"000000000\""}};
  Workdir dir;
  dir.Write("GL1.txt", Season(1, 400));
  dir.Write("GL2.txt",
            SeasonWith(2, 200, 50, GameLogLine(quoted) + "\r\n") + "\x1a" + Season(3, 20));
  dir.Write("GL3.txt", SeasonWith(4, 150, 30, "\"never closed,"));
  std::string short_line = GameLogLine({{1, "20190701"}, {10, "7"}, {11, "9"}});
  short_line.erase(short_line.size() - 3, 1);  // 160 items
  dir.Write("GL4.txt", SeasonWith(5, 150, 70, short_line));
  const std::string season = Season(6, 100);
  dir.Write("GL5.txt", season.substr(0, season.size() - 2));  // no final line end

  const std::vector<std::string> every_log = {"GL1.txt", "GL2.txt", "GL3.txt", "GL4.txt",
                                              "GL5.txt"};
  // Many short game logs, the odd ones among them: the pool reads ahead
  // across several while one is merged.
  std::vector<std::string> many_logs;
  for (int i = 0; i < 20; ++i) {
    const std::string name = "GLM" + std::to_string(i) + ".txt";
    dir.Write(name, Season(20 + i, 3 + i % 7));
    many_logs.push_back(name);
    if (i % 4 == 1) many_logs.push_back(every_log[static_cast<std::size_t>(i / 4)]);
  }
  dir.Write("empty.txt", "");
  many_logs.insert(many_logs.begin() + 3, "empty.txt");
  struct Case {
    const char* name;
    const Report& report;
    std::vector<std::string> logs;
    bool run_notices;
  };
  const Case cases[] = {
      {"comeback, every log", ComebackReport(), every_log, true},
      {"schedule, every log", ScheduleReport(), every_log, true},
      {"schedule, the short line first", ScheduleReport(), {"GL4.txt", "GL1.txt"}, true},
      {"comeback, closing notice only", ComebackReport(), {"GL2.txt", "GL1.txt"}, false},
      {"a game log that is missing", ScheduleReport(), {"GL1.txt", "missing.txt"}, false},
      {"schedule, many game logs", ScheduleReport(), many_logs, true},
      {"comeback, many game logs", ComebackReport(), many_logs, true},
  };
  for (const Case& c : cases) {
    const Outcome one = RunIn(dir, c.report, c.logs, c.run_notices, ParallelOptions{1});
    EXPECT_GT(one.messages.size(), 0u) << c.name;
    for (const std::size_t chunk : {64, 100, 1000, 65536}) {
      SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
      ExpectSame(RunIn(dir, c.report, c.logs, c.run_notices, ParallelOptions{4, chunk}), one);
    }
  }
}

// The same as programs, with the tool's own chunks.
TEST(QuillboxThreads, SameOutputsAndStatusAsOneThreadAsPrograms) {
  Workdir dir;
  dir.Write("GL1.txt", Season(9, 400));
  dir.Write("GL2.txt", SeasonWith(10, 300, 40, "\"never closed,"));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"comeback", "--notices", "GL1.txt", "GL2.txt"},
        std::vector<std::string>{"schedule", "--notices", "GL2.txt", "GL1.txt"},
        std::vector<std::string>{"schedule", "GL1.txt", "missing.txt"}}) {
    SCOPED_TRACE(args[0] + " " + args.back());
    std::vector<std::string> one_args = {"--threads", "1", "-o", "one.csv"};
    std::vector<std::string> four_args = {"--threads", "4", "-o", "four.csv"};
    one_args.insert(one_args.end(), args.begin(), args.end());
    four_args.insert(four_args.end(), args.begin(), args.end());
    const RunResult one = dir.Run(one_args);
    const RunResult four = dir.Run(four_args);
    EXPECT_EQ(four.exit_status, one.exit_status) << four << one;
    EXPECT_EQ(four.out, one.out) << four << one;
    EXPECT_EQ(four.err, one.err) << four << one;
    EXPECT_EQ(dir.Exists("four.csv"), dir.Exists("one.csv"));
    if (dir.Exists("one.csv")) {
      EXPECT_TRUE(SameBytes(dir.Read("four.csv"), dir.Read("one.csv")));
    }
  }
}

TEST(QuillboxThreads, ReportToStandardOutputIsTheSame) {
  Workdir dir;
  dir.Write("GL.txt", Season(7, 300));
  for (const char* command : {"comeback", "schedule"}) {
    SCOPED_TRACE(command);
    const RunResult one = dir.Run({command, "--threads", "1", "GL.txt"});
    const RunResult eight = dir.Run({command, "--threads=8", "GL.txt"});
    EXPECT_EQ(one.exit_status, 0) << one;
    EXPECT_GT(one.out.size(), 1000u) << one;
    EXPECT_TRUE(SameBytes(eight.out, one.out));
    EXPECT_EQ(eight.err, one.err) << eight;
    EXPECT_EQ(eight.exit_status, 0) << eight;
  }
}

// --threads takes a whole number; the chunk size is no option of the tool.
TEST(QuillboxThreads, ThreadsTakeWholeNumbersOnly) {
  Workdir dir;
  dir.Write("GL.txt", Season(8, 10));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"comeback", "--threads", "0", "GL.txt"},
        std::vector<std::string>{"comeback", "--threads", "2x", "GL.txt"},
        std::vector<std::string>{"comeback", "--threads=", "GL.txt"},
        std::vector<std::string>{"comeback", "--chunk-size", "500", "GL.txt"},
        std::vector<std::string>{"comeback", "--chunk-size=500", "GL.txt"},
        std::vector<std::string>{"comeback", "GL.txt", "--threads"}}) {
    const RunResult run = dir.Run(args);
    EXPECT_EQ(run.exit_status, 2) << run;
    EXPECT_EQ(run.out, "") << run;
    EXPECT_NE(run.err.find("Try 'quillbox --help' for more information.\n"), std::string::npos)
        << run;
  }
}

}  // namespace
}  // namespace quillbox
