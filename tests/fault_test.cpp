// Faults as a user meets them in one click of either program, over real
// files: a report that cannot be opened, and a game log that goes away or
// is taken by another program between choosing it and opening it. Each case
// checks the one notice the user sees, that no run took place, and that
// both files are byte for byte what they were (or still absent).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "click_sequence.h"
#include "fakes/fake_notices.h"
#include "fakes/scripted_chooser.h"
#include "game_log_reader.h"
#include "report_programs.h"
#include "report_test_support.h"
#include "support/file_holder.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using testing::ComebackProgram;
using testing::DataFile;
using testing::Escaped;
using testing::FileHolder;
using testing::RecordingNotices;
using testing::SameBytes;
using testing::ScheduleProgram;
using testing::ScriptedChooser;
using testing::TempDir;
namespace fs = std::filesystem;

const std::string kOldReport = "\"an older report\",\"kept\"\r\n";

struct Program {
  const char* name;
  ReportProgram program;
  const char* game_log;  // fixture in tests/data
};

std::vector<Program> Programs() {
  return {{"comeback_report", ComebackProgram(), "comeback_small.txt"},
          {"schedule_report", ScheduleProgram(), "schedule_small.txt"}};
}

// What a file name stands for on disk, in one comparable text: its bytes,
// or that it is a folder (with its entry count), or that nothing is there.
std::string OnDisk(const std::string& name) {
  std::error_code error;
  if (fs::is_directory(name, error)) {
    const auto entries = std::distance(fs::directory_iterator(name), fs::directory_iterator());
    return "<folder of " + std::to_string(entries) + " entries>";
  }
  if (!fs::exists(name, error)) return "<nothing>";
  return TempDir::read(name);
}

// Every notice shown, for a failure message.
std::string AllNotices(const RecordingNotices& notices) {
  std::string all;
  for (const std::string& text : notices.texts) all += "[" + Escaped(text) + "]";
  return all;
}

// True when `name` can be opened for reading now, i.e. nobody holds it.
bool Released(const std::string& name) {
  GameLogReader reader;
  return reader.open(name);
}

// `text` is `prefix` followed by a reason of one line that is not empty.
::testing::AssertionResult NoticeWithReason(const std::string& text, const std::string& prefix) {
  if (text.compare(0, prefix.size(), prefix) != 0) {
    return ::testing::AssertionFailure()
           << "notice " << Escaped(text) << "\ndoes not begin with " << Escaped(prefix);
  }
  const std::string reason = text.substr(prefix.size());
  if (reason.empty() || reason.find('\n') != std::string::npos) {
    return ::testing::AssertionFailure() << "reason is not one line: " << Escaped(reason);
  }
  return ::testing::AssertionSuccess();
}

// The files of one case: the game log (written from the fixture) and the
// name the save chooser answers with; `hold` keeps whatever holds a file.
struct Files {
  std::string game_log;
  std::string report;
  std::unique_ptr<FileHolder> hold;
};

TEST(ReportCannotBeOpened, NoticeNoRunBothFilesUnchanged) {
  struct Case {
    const char* name;
    // Makes the report that cannot be opened, next to the game log.
    std::function<void(const TempDir& dir, Files& files)> make;
    bool held = false;  // then held open by another program during the click
  };
  const std::vector<Case> cases = {
      {"held open by another program (a spreadsheet showing it)",
       [](const TempDir& dir, Files& files) { files.report = dir.write("report.csv", kOldReport); },
       true},
      {"chosen as the game log itself",
       [](const TempDir&, Files& files) { files.report = files.game_log; }},
      {"read-only",
       [](const TempDir& dir, Files& files) {
         files.report = dir.write("report.csv", kOldReport);
         fs::permissions(files.report,
                         fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
       }},
      {"in a folder that does not exist",
       [](const TempDir& dir, Files& files) { files.report = dir.file("no such folder/r.csv"); }},
      {"the name of a folder",
       [](const TempDir& dir, Files& files) {
         files.report = dir.file("reports");
         fs::create_directory(files.report);
       }},
  };
  for (const Program& p : Programs()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.name) + ", report " + c.name);
      TempDir dir;
      Files files;
      files.game_log = dir.write("GL2019.TXT", DataFile(p.game_log));
      c.make(dir, files);
      const std::string game_log_before = OnDisk(files.game_log);
      const std::string report_before = OnDisk(files.report);
      if (c.held) {
        files.hold = std::make_unique<FileHolder>(files.report, FileHolder::Mode::kReading);
        if (!files.hold->holding()) {
          ADD_FAILURE() << "could not hold the report: " << files.hold->answer();
          continue;
        }
      }

      ScriptedChooser chooser{files.game_log, files.report};
      RecordingNotices notices;
      FilePrompts prompts(chooser, notices, nullptr);
      RunClickSequence(p.program, prompts, notices);

      // One notice, and no run: no progress notice, no closing notice.
      if (notices.texts.size() != 1u) {
        ADD_FAILURE() << "notices: " << AllNotices(notices);
        continue;
      }
      EXPECT_TRUE(NoticeWithReason(notices.texts[0],
                                   "Could not open the report file " + files.report + "\n"));
      EXPECT_EQ(chooser.requests.size(), 2u);
      if (files.hold) files.hold->release();
      EXPECT_TRUE(SameBytes(OnDisk(files.game_log), game_log_before));
      EXPECT_TRUE(SameBytes(OnDisk(files.report), report_before));
      EXPECT_TRUE(Released(files.game_log)) << "the game log was left open";
      if (fs::exists(files.report)) {
        fs::permissions(files.report, fs::perms::owner_write, fs::perm_options::add);
      }
    }
  }
}

TEST(GameLogGoneBeforeOpen, NoticeNoSavePromptReportUnchanged) {
  struct Case {
    const char* name;
    // Runs while the open chooser is shown, after the user picked the file.
    std::function<void(Files& files)> take_away;
  };
  const std::vector<Case> cases = {
      {"deleted", [](Files& files) { fs::remove(files.game_log); }},
      {"replaced by a folder of the same name",
       [](Files& files) {
         fs::remove(files.game_log);
         fs::create_directory(files.game_log);
       }},
      {"opened for sole use by another program",
       [](Files& files) {
         files.hold = std::make_unique<FileHolder>(files.game_log, FileHolder::Mode::kReading);
         EXPECT_TRUE(files.hold->holding()) << files.hold->answer();
       }},
  };
  for (const Program& p : Programs()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.name) + ", game log " + c.name);
      TempDir dir;
      Files files;
      files.game_log = dir.write("GL2019.TXT", DataFile(p.game_log));
      files.report = dir.write("report.csv", kOldReport);

      ScriptedChooser chooser{files.game_log, files.report};
      chooser.on_choose = [&](const FileChooserRequest& request) {
        if (request.kind == ChooserKind::kOpen) c.take_away(files);
      };
      RecordingNotices notices;
      FilePrompts prompts(chooser, notices, nullptr);
      RunClickSequence(p.program, prompts, notices);

      if (notices.texts.size() != 1u) {
        ADD_FAILURE() << "notices: " << AllNotices(notices);
        continue;
      }
      EXPECT_TRUE(NoticeWithReason(notices.texts[0],
                                   "Could not open the game log " + files.game_log + "\n"));
      // The click ended there: no save chooser, the report untouched.
      EXPECT_EQ(chooser.requests.size(), 1u);
      EXPECT_TRUE(SameBytes(OnDisk(files.report), kOldReport));
      if (files.hold) {
        files.hold->release();
        EXPECT_TRUE(SameBytes(OnDisk(files.game_log), DataFile(p.game_log)));
      }
    }
  }
}

}  // namespace
}  // namespace quillbox
