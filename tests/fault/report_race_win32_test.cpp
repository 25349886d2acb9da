// A report that another run takes while this run opens it, on Windows, where
// the open holds a new file from the start: when the emptying of a new
// report fails, the file is released, and another run may take it at once.
// The refused run removes nothing afterwards, so the other run's report stays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "click_sequence.h"
#include "fakes/fake_notices.h"
#include "fakes/scripted_chooser.h"
#include "fault/system_faults.h"
#include "file_io.h"
#include "game_log_reader.h"
#include "report_programs.h"
#include "report_test_support.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using testing::DataFile;
using testing::Faults;
using testing::FaultScope;
using testing::RecordingNotices;
using testing::SameBytes;
using testing::ScheduleProgram;
using testing::ScriptedChooser;
using testing::TempDir;

const std::string kOtherReport = "\"the other run's report\"\r\n";

// Another run, in this process, that writes its whole report into `name`.
bool OtherRunWrites(const std::string& name, std::string& reason) {
  std::unique_ptr<WritableFile> report = OpenFileForWriting(name, reason);
  return report &&
         report->write(kOtherReport.data(), kOtherReport.size(), reason) ==
             static_cast<std::int64_t>(kOtherReport.size()) &&
         report->finish(reason);
}

TEST(ReportTakenDuringOpen, RefusedRunLeavesTheOtherRunsReport) {
  const FaultScope scope;
  TempDir dir;
  const std::string name = dir.file("report.csv");
  std::string other_reason;
  bool other_wrote = false;
  Faults().fail_next_emptying = true;
  Faults().after_close = [&] { other_wrote = OtherRunWrites(name, other_reason); };
  std::string reason;
  EXPECT_FALSE(OpenFileForWriting(name, reason));
  EXPECT_FALSE(reason.empty());
  ASSERT_TRUE(other_wrote) << other_reason;
  EXPECT_TRUE(SameBytes(TempDir::read(name), kOtherReport));
}

// The same in a click of the desktop program: the notice that the report
// cannot be opened, no run, and the other run's report intact.
TEST(ReportTakenDuringOpen, ClickIsRefusedAndTheOtherRunsReportStays) {
  const FaultScope scope;
  TempDir dir;
  const std::string game_log = dir.write("GL2019.TXT", DataFile("schedule_small.txt"));
  const std::string report = dir.file("report.csv");
  std::string other_reason;
  bool other_wrote = false;
  ScriptedChooser chooser{game_log, report};
  chooser.on_choose = [&](const FileChooserRequest& request) {
    if (request.kind != ChooserKind::kSave) return;
    Faults().fail_next_emptying = true;
    Faults().after_close = [&] { other_wrote = OtherRunWrites(report, other_reason); };
  };
  RecordingNotices notices;
  FilePrompts prompts(chooser, notices, nullptr);
  RunClickSequence(ScheduleProgram(), prompts, notices);

  ASSERT_EQ(notices.texts.size(), 1u);
  const std::string prefix = "Could not open the report file " + report + "\n";
  EXPECT_EQ(notices.texts[0].substr(0, prefix.size()), prefix);
  ASSERT_TRUE(other_wrote) << other_reason;
  EXPECT_TRUE(SameBytes(TempDir::read(report), kOtherReport));
  GameLogReader reader;
  EXPECT_TRUE(reader.open(game_log)) << "the game log was left open: " << reader.failure();
}

}  // namespace
}  // namespace quillbox
