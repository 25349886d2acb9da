// A game log whose reads fail part way, as on a bad sector, met through the
// stand-ins for the system calls (system_faults.h): the run ends where the
// data ended, exactly as over a game log that ends there, and the failure
// is told after the closing notice, in a desktop click and in the
// command-line tool's run, in one pass and on several threads.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "click_sequence.h"
#include "console_messages.h"
#include "fakes/fake_notices.h"
#include "fakes/scripted_chooser.h"
#include "fault/system_faults.h"
#include "messages.h"
#include "report_command.h"
#include "report_programs.h"
#include "report_test_support.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using testing::ComebackProgram;
using testing::DataFile;
using testing::Faults;
using testing::FaultScope;
using testing::RecordingNotices;
using testing::SameBytes;
using testing::ScheduleProgram;
using testing::ScriptedChooser;
using testing::TempDir;

// What one run told and wrote.
struct Outcome {
  std::vector<std::string> notices;
  std::string report;
  bool succeeded = true;  // the command-line run's answer
};

Outcome Click(const ReportProgram& program, const std::string& game_log,
              const std::string& report) {
  ScriptedChooser chooser{game_log, report};
  RecordingNotices notices;
  FilePrompts prompts(chooser, notices, nullptr);
  RunClickSequence(program, prompts, notices);
  return {notices.texts, TempDir::read(report)};
}

// The command-line tool's run with --notices; chunks far smaller than the
// fixtures, so that several threads share each game log.
Outcome Command(const Report& report, const std::string& game_log, const std::string& report_name,
                int threads) {
  ReportCommand command;
  command.report = &report;
  command.game_logs = {game_log};
  command.report_name = report_name;
  command.run_notices = true;
  command.parallel.threads = threads;
  command.parallel.chunk_size = 700;
  RecordingNotices messages;
  const bool succeeded = RunReportCommand(command, messages);
  return {messages.texts, TempDir::read(report_name), succeeded};
}

struct Program {
  const char* name;
  ReportProgram program;
  const char* game_log;  // in tests/data
};

const Program kPrograms[] = {
    {"comeback_report", ComebackProgram(), "comeback_small.txt"},
    {"schedule_report", ScheduleProgram(), "schedule_progress.txt"},
};

// Where the reads start to fail: inside the first block, in the middle of a
// line, and at the last byte (the line feed of the last line end). A read
// that fails in an item empties that item, where the end of the data keeps
// what was read of it; so the first two stand right after a comma, where the
// next item has no byte yet, and the run must match the cut game log's.
std::vector<std::size_t> Cuts(const std::string& bytes) {
  return {bytes.find(',', 100) + 1, bytes.find(',', bytes.size() / 2) + 1, bytes.size() - 1};
}

TEST(GameLogReadFailure, ClickEndsWhereTheDataEndedAndTellsTheFailure) {
  for (const Program& p : kPrograms) {
    const std::string bytes = DataFile(p.game_log);
    for (const std::size_t cut : Cuts(bytes)) {
      SCOPED_TRACE(std::string(p.name) + ", reads fail from byte " + std::to_string(cut));
      const FaultScope scope;
      TempDir dir;
      // The same name both times: the closing notice may name the game log.
      const std::string game_log = dir.write("GL2019.TXT", bytes.substr(0, cut));
      const Outcome ending_there = Click(p.program, game_log, dir.file("ending.csv"));
      dir.write("GL2019.TXT", bytes);

      Faults().failing_read_from = cut;
      const Outcome failing = Click(p.program, game_log, dir.file("failing.csv"));

      std::vector<std::string> expected = ending_there.notices;
      expected.push_back(CouldNotReadGameLogText(game_log, testing::ReadErrorReason()));
      EXPECT_EQ(failing.notices, expected);
      EXPECT_TRUE(SameBytes(failing.report, ending_there.report));
    }
  }
}

TEST(GameLogReadFailure, CommandEndsWhereTheDataEndedOnEveryPathAndFails) {
  for (const Program& p : kPrograms) {
    const std::string bytes = DataFile(p.game_log);
    for (const std::size_t cut : Cuts(bytes)) {
      for (const int threads : {1, 4}) {
        SCOPED_TRACE(std::string(p.name) + ", reads fail from byte " + std::to_string(cut) +
                     ", threads " + std::to_string(threads));
        const FaultScope scope;
        TempDir dir;
        const std::string game_log = dir.write("GL2019.TXT", bytes.substr(0, cut));
        const Outcome ending_there =
            Command(*p.program.report, game_log, dir.file("ending.csv"), threads);
        ASSERT_TRUE(ending_there.succeeded);
        dir.write("GL2019.TXT", bytes);

        Faults().failing_read_from = cut;
        const Outcome failing =
            Command(*p.program.report, game_log, dir.file("failing.csv"), threads);

        // A game log that ends early shows no line of 161 fields; one whose
        // reading failed is not suspected of being no game log.
        std::vector<std::string> expected;
        for (const std::string& text : ending_there.notices) {
          if (text.find("quillbox: warning: ") != 0) expected.push_back(text);
        }
        expected.push_back(
            FailureLine(CouldNotReadGameLogText(game_log, testing::ReadErrorReason())));
        EXPECT_FALSE(failing.succeeded);
        EXPECT_EQ(failing.notices, expected);
        EXPECT_TRUE(SameBytes(failing.report, ending_there.report));
      }
    }
  }
}

// Both failures in one click: the reading's first (it ended the run), then
// the writes'.
TEST(GameLogReadFailure, ClickTellsTheReadFailureBeforeTheWriteFailure) {
  const FaultScope scope;
  TempDir dir;
  const std::string bytes = DataFile("schedule_progress.txt");
  const std::string game_log = dir.write("GL2019.TXT", bytes);
  const std::string report = dir.file("report.csv");
  Faults().failing_read_from = bytes.size() / 2;
  ScriptedChooser chooser{game_log, report};
  chooser.on_choose = [&](const FileChooserRequest& request) {
    if (request.kind == ChooserKind::kSave) Faults().failing_write = 3;
  };
  RecordingNotices notices;
  FilePrompts prompts(chooser, notices, nullptr);
  RunClickSequence(ScheduleProgram(), prompts, notices);

  ASSERT_GE(notices.texts.size(), 3u);
  const std::size_t n = notices.texts.size();
  EXPECT_EQ(notices.texts[n - 3], "Finished with " + game_log);
  EXPECT_EQ(notices.texts[n - 2], CouldNotReadGameLogText(game_log, testing::ReadErrorReason()));
  EXPECT_EQ(notices.texts[n - 1], CouldNotWriteReportText(report, testing::DiskFullReason()));
}

}  // namespace
}  // namespace quillbox
