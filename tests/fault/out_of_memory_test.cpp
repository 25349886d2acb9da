// Running out of memory in the middle of a run, met through an allocation
// limit of this test program (allocation_limit.h), as the growth of an item
// too long for the memory there is would meet it. A click tells it and the
// program goes on; the command-line tool's run tells it as one message and
// fails, on one thread and on several; neither aborts, and each report is a
// beginning of the full one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "click_sequence.h"
#include "console_messages.h"
#include "fakes/fake_notices.h"
#include "fakes/scripted_chooser.h"
#include "fault/allocation_limit.h"
#include "messages.h"
#include "report_command.h"
#include "report_programs.h"
#include "report_test_support.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using testing::AllocationLimit;
using testing::ComebackProgram;
using testing::GameLogLine;
using testing::RecordingNotices;
using testing::ScheduleProgram;
using testing::ScriptedChooser;
using testing::TempDir;

constexpr std::size_t kLimit = 1 << 20;
constexpr std::size_t kLongItem = 4 << 20;

// A game that both reports show in a row: a comeback (8 to 1 after five,
// final 8 to 9) whose scores differ.
std::map<int, std::string> Game(int day) {
  std::map<int, std::string> items;
  items[1] = "201906" + std::to_string(10 + day);
  items[10] = "8";
  items[11] = "9";
  items[17] = "PRK01";
  items[20] = "350000000";
  items[21] = "100000080";
  return items;
}

// Three games, then one whose park (schedule) and home line score
// (comeback) are each longer than any allocation may be, then three more.
std::string GameLogWithALongItem() {
  std::string log;
  for (int day = 0; day < 3; ++day) log += GameLogLine(Game(day));
  std::map<int, std::string> long_one = Game(3);
  long_one[17] = std::string(kLongItem, 'p');
  long_one[21] = "1000000" + std::string(kLongItem, '8');
  log += GameLogLine(long_one);
  for (int day = 4; day < 7; ++day) log += GameLogLine(Game(day));
  return log;
}

struct Program {
  const char* name;
  ReportProgram program;
};
const Program kPrograms[] = {{"comeback_report", ComebackProgram()},
                             {"schedule_report", ScheduleProgram()}};

// `bytes` is the beginning of `full` and shorter than it.
::testing::AssertionResult ShorterBeginningOf(const std::string& bytes, const std::string& full) {
  if (bytes.size() < full.size() && full.compare(0, bytes.size(), bytes) == 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << bytes.size() << " bytes that are not a beginning of " << full.size();
}

std::vector<std::string> Click(const ReportProgram& program, const std::string& game_log,
                               const std::string& report, std::size_t limit) {
  ScriptedChooser chooser{game_log, report};
  RecordingNotices notices;
  FilePrompts prompts(chooser, notices, nullptr);
  {
    const AllocationLimit in_force(limit);
    RunClickSequence(program, prompts, notices);
  }
  return notices.texts;
}

TEST(OutOfMemory, ClickTellsItAndTheProgramGoesOn) {
  TempDir dir;
  const std::string game_log = dir.write("GL2019.TXT", GameLogWithALongItem());
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    const std::string report = dir.file("report.csv");
    const std::string full_report = dir.file("full.csv");
    const std::vector<std::string> full =
        Click(p.program, game_log, full_report, std::numeric_limits<std::size_t>::max());

    const std::vector<std::string> notices = Click(p.program, game_log, report, kLimit);
    ASSERT_FALSE(notices.empty());
    // The notices of the records before the long one, then the failure in
    // place of the closing notice: the run ended in the long record.
    EXPECT_EQ(notices.back(), CouldNotReadGameLogText(game_log, kOutOfMemoryReason));
    ASSERT_LE(notices.size(), full.size());
    EXPECT_TRUE(std::equal(notices.begin(), notices.end() - 1, full.begin()));
    EXPECT_TRUE(ShorterBeginningOf(TempDir::read(report), TempDir::read(full_report)));

    // The next click, with memory enough, is a whole run: nothing was left
    // open or half done.
    const std::vector<std::string> again =
        Click(p.program, game_log, report, std::numeric_limits<std::size_t>::max());
    EXPECT_EQ(again, full);
    EXPECT_EQ(TempDir::read(report), TempDir::read(full_report));
  }
}

TEST(OutOfMemory, CommandTellsItOnOneThreadAndOnSeveralAndFails) {
  TempDir dir;
  const std::string game_log = dir.write("GL2019.TXT", GameLogWithALongItem());
  for (const Program& p : kPrograms) {
    for (const int threads : {1, 4}) {
      SCOPED_TRACE(std::string(p.name) + ", threads " + std::to_string(threads));
      ReportCommand command;
      command.report = p.program.report;
      command.game_logs = {game_log};
      command.parallel.threads = threads;
      command.parallel.chunk_size = 4096;
      command.report_name = dir.file("full.csv");
      RecordingNotices full;
      ASSERT_TRUE(RunReportCommand(command, full));

      command.report_name = dir.file("report.csv");
      RecordingNotices messages;
      bool succeeded = true;
      {
        const AllocationLimit in_force(kLimit);
        succeeded = RunReportCommand(command, messages);
      }
      EXPECT_FALSE(succeeded);
      EXPECT_EQ(messages.texts, std::vector<std::string>{FailureLine(
                                    CouldNotReadGameLogText(game_log, kOutOfMemoryReason))});
      EXPECT_TRUE(ShorterBeginningOf(TempDir::read(command.report_name),
                                     TempDir::read(dir.file("full.csv"))));
    }
  }
}

}  // namespace
}  // namespace quillbox
