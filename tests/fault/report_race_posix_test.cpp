// A report that another run takes while this run opens it, on POSIX, where
// creating a file and locking it are two steps: the run that loses the race
// is refused and leaves the winner's report alone; and a new report whose
// emptying fails goes again, but only while its name still names it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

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

constexpr char kHeldElsewhere[] = "The file is being used by another process.";
const std::string kOtherReport = "\"the other run's report\"\r\n";

// Another run, in this process: the file layer's own sole use keeps the two
// apart as it keeps two processes apart.
struct OtherRun {
  std::unique_ptr<WritableFile> report;
  std::string reason;

  // Opens `name` and writes the first half of its report; true when it holds it.
  bool Start(const std::string& name) {
    report = OpenFileForWriting(name, reason);
    if (!report) return false;
    return report->write(kOtherReport.data(), 10, reason) == 10;
  }
  // Writes the rest and releases the file.
  bool Finish() {
    return report &&
           report->write(kOtherReport.data() + 10, kOtherReport.size() - 10, reason) ==
               static_cast<std::int64_t>(kOtherReport.size() - 10) &&
           report->finish(reason);
  }
};

// This run creates the report; before it can lock it, the other run opens
// the new file, locks it and starts writing. This run is refused, and the
// other run's report is there when it finishes.
TEST(ReportTakenDuringOpen, LosingRunLeavesTheWinnersReport) {
  const FaultScope scope;
  TempDir dir;
  const std::string name = dir.file("report.csv");
  OtherRun other;
  bool other_started = false;
  Faults().before_lock = [&] { other_started = other.Start(name); };
  std::string reason;
  EXPECT_FALSE(OpenFileForWriting(name, reason));
  EXPECT_EQ(reason, kHeldElsewhere);
  ASSERT_TRUE(other_started) << other.reason;
  EXPECT_TRUE(other.Finish()) << other.reason;
  EXPECT_TRUE(SameBytes(TempDir::read(name), kOtherReport));
}

// The same race in a click of the desktop program: the notice that the
// report cannot be opened, no run, and the other run's report intact.
TEST(ReportTakenDuringOpen, ClickIsRefusedAndTheWinnersReportStays) {
  const FaultScope scope;
  TempDir dir;
  const std::string game_log = dir.write("GL2019.TXT", DataFile("schedule_small.txt"));
  const std::string report = dir.file("report.csv");
  OtherRun other;
  bool other_started = false;
  ScriptedChooser chooser{game_log, report};
  chooser.on_choose = [&](const FileChooserRequest& request) {
    // The game log is locked by now; the next lock is the report's.
    if (request.kind == ChooserKind::kSave) {
      Faults().before_lock = [&] { other_started = other.Start(report); };
    }
  };
  RecordingNotices notices;
  FilePrompts prompts(chooser, notices, nullptr);
  RunClickSequence(ScheduleProgram(), prompts, notices);

  EXPECT_EQ(notices.texts, std::vector<std::string>{"Could not open the report file " + report +
                                                    "\n" + kHeldElsewhere});
  ASSERT_TRUE(other_started) << other.reason;
  EXPECT_TRUE(other.Finish()) << other.reason;
  EXPECT_TRUE(SameBytes(TempDir::read(report), kOtherReport));
  GameLogReader reader;
  EXPECT_TRUE(reader.open(game_log)) << "the game log was left open: " << reader.failure();
}

// A report that this run created and holds, whose emptying fails: it goes
// again, so the failed open leaves no trace; but when another program has
// put a file of its own under that name in the meantime, that file stays.
TEST(CreatedReportNotEmptied, RemovedWhileHeldAndOnlyWhenStillItsName) {
  for (bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "name replaced in the meantime" : "name unchanged");
    const FaultScope scope;
    TempDir dir;
    const std::string name = dir.file("report.csv");
    const std::string other = dir.write("other.csv", kOtherReport);
    Faults().fail_next_emptying = true;
    if (replaced) {
      Faults().before_lock = [&] { std::filesystem::rename(other, name); };
    }
    std::string reason;
    EXPECT_FALSE(OpenFileForWriting(name, reason));
    EXPECT_EQ(reason, std::strerror(EIO));
    if (replaced) {
      EXPECT_TRUE(SameBytes(TempDir::read(name), kOtherReport));
    } else {
      EXPECT_FALSE(std::filesystem::exists(name)) << "a failed open left a file behind";
    }
  }
}

}  // namespace
}  // namespace quillbox
