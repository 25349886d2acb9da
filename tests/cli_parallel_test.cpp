// quillbox on several threads against quillbox on one, as programs: the same
// report bytes, the same standard output and error and the same exit status
// over generated seasons and odd game logs, several at once, with chunks so
// small that their edges fall everywhere.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cli_workdir.h"
#include "game_log_generator.h"
#include "report_test_support.h"

namespace quillbox {
namespace {

using testing::GameLogLine;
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

struct Outcome {
  RunResult run;
  std::string report;
};

Outcome RunIn(const Workdir& dir, std::vector<std::string> args) {
  args.insert(args.end(), {"-o", "r.csv"});
  Outcome outcome;
  outcome.run = dir.Run(args);
  outcome.report = dir.Exists("r.csv") ? dir.Read("r.csv") : "(no report)";
  return outcome;
}

void ExpectSame(const Outcome& threads, const Outcome& one) {
  EXPECT_EQ(threads.run.exit_status, one.run.exit_status) << threads.run << one.run;
  EXPECT_EQ(threads.run.out, one.run.out) << threads.run << one.run;
  EXPECT_EQ(threads.run.err, one.run.err) << threads.run << one.run;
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

  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"comeback, every log",
       {"comeback", "--notices", "GL1.txt", "GL2.txt", "GL3.txt", "GL4.txt", "GL5.txt"}},
      {"schedule, every log",
       {"schedule", "--notices", "GL1.txt", "GL2.txt", "GL3.txt", "GL4.txt", "GL5.txt"}},
      {"schedule, the short line first", {"schedule", "--notices", "GL4.txt", "GL1.txt"}},
      {"comeback, closing notice only", {"comeback", "GL2.txt", "GL1.txt"}},
      {"a game log that is missing", {"schedule", "GL1.txt", "missing.txt"}},
  };
  for (const Case& c : cases) {
    const Outcome one = RunIn(dir, [&] {
      std::vector<std::string> args = c.args;
      args.insert(args.begin(), {"--threads", "1"});
      return args;
    }());
    for (const char* chunk : {"64", "100", "1000", "65536"}) {
      SCOPED_TRACE(std::string(c.name) + ", chunk " + chunk);
      std::vector<std::string> args = c.args;
      args.insert(args.begin(), {"--threads", "4", "--chunk-size", chunk});
      ExpectSame(RunIn(dir, args), one);
    }
  }
}

TEST(QuillboxThreads, ReportToStandardOutputIsTheSame) {
  Workdir dir;
  dir.Write("GL.txt", Season(7, 300));
  for (const char* command : {"comeback", "schedule"}) {
    SCOPED_TRACE(command);
    const RunResult one = dir.Run({command, "--threads", "1", "GL.txt"});
    const RunResult eight = dir.Run({command, "--threads=8", "--chunk-size=500", "GL.txt"});
    EXPECT_EQ(one.exit_status, 0) << one;
    EXPECT_GT(one.out.size(), 1000u) << one;
    EXPECT_TRUE(SameBytes(eight.out, one.out));
    EXPECT_EQ(eight.err, one.err) << eight;
    EXPECT_EQ(eight.exit_status, 0) << eight;
  }
}

TEST(QuillboxThreads, ThreadsAndChunkSizeTakeWholeNumbersOnly) {
  Workdir dir;
  dir.Write("GL.txt", Season(8, 10));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"comeback", "--threads", "0", "GL.txt"},
        std::vector<std::string>{"comeback", "--threads", "2x", "GL.txt"},
        std::vector<std::string>{"comeback", "--threads=", "GL.txt"},
        std::vector<std::string>{"comeback", "--chunk-size", "0", "GL.txt"},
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
