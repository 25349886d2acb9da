// The click sequence over real files, with a scripted chooser and recorded
// notices: both prompts repeating after an empty answer, a second click, and
// each failure that is told to the user instead of passing for success,
// with the files on disk left as they were.
#include "click_sequence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "fakes/fake_notices.h"
#include "fakes/scripted_chooser.h"
#include "report_programs.h"
#include "report_test_support.h"
#include "support/file_holder.h"
#include "support/temp_dir.h"

#if defined(__unix__)
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quillbox {
namespace {

using testing::ComebackProgram;
using testing::DataFile;
using testing::DescribeRequest;
using testing::FileHolder;
using testing::RecordingNotices;
using testing::SameBytes;
using testing::ScheduleProgram;
using testing::ScriptedChooser;
using testing::TempDir;

int main_window;  // its address stands for the main window's handle
void* const kOwner = &main_window;

const std::string kComebackClosing = "Down by 6 after 5:  4\nComebacks to win :  2\n0.500 Percent";
const std::string kOldReport = "an older report that must survive\r\n";

// One click with the chooser's answers given; returns the notices shown.
std::vector<std::string> Click(const ReportProgram& program, ScriptedChooser& chooser) {
  RecordingNotices notices;
  FilePrompts prompts(chooser, notices, kOwner);
  RunClickSequence(program, prompts, notices);
  return notices.texts;
}

// True when `name` can be opened for reading now, i.e. nobody holds it.
bool CanOpenForReading(const std::string& name) {
  GameLogReader reader;
  const bool opened = reader.open(name);
  reader.close();
  return opened;
}

// `text` is `prefix` followed by a reason of one line that is not empty.
void ExpectNoticeWithReason(const std::string& text, const std::string& prefix) {
  ASSERT_EQ(text.substr(0, prefix.size()), prefix) << testing::Escaped(text);
  const std::string reason = text.substr(prefix.size());
  EXPECT_FALSE(reason.empty()) << "no reason given";
  EXPECT_EQ(reason.find('\n'), std::string::npos) << testing::Escaped(reason);
}

TEST(ClickSequence, CancelThenNameForBothPrompts) {
  struct Case {
    const char* name;
    ReportProgram program;
    const char* game_log;
    const char* expected_report;
  };
  const std::vector<Case> cases = {
      {"comebacks", ComebackProgram(), "comeback_small.txt", "comeback_small.expected.csv"},
      {"schedules", ScheduleProgram(), "schedule_small.txt", "schedule_small.expected.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string game_log = dir.write("GL2019.TXT", DataFile(c.game_log));
    const std::string report = dir.write("report.csv", kOldReport + kOldReport + kOldReport);
    ScriptedChooser chooser{"", game_log, "", report};
    // The game log stays open (held for sole use) while the report is asked for.
    chooser.on_choose = [&](const FileChooserRequest& request) {
      if (request.kind == ChooserKind::kSave) {
        EXPECT_FALSE(CanOpenForReading(game_log));
      }
    };
    const std::vector<std::string> notices = Click(c.program, chooser);

    ASSERT_GE(notices.size(), 3u);
    EXPECT_EQ(notices[0], "No file selected!");
    EXPECT_EQ(notices[1], "No filename provided or selected!");
    const std::string closing = c.program.caption == "Quillbox (Comebacks)"
                                    ? kComebackClosing
                                    : "Finished with " + game_log;
    EXPECT_EQ(notices.back(), closing);
    ASSERT_EQ(chooser.requests.size(), 4u);
    const std::string open_request = DescribeRequest(GameLogChooserRequest(kOwner));
    const std::string save_request = DescribeRequest(ReportChooserRequest(kOwner));
    EXPECT_EQ(DescribeRequest(chooser.requests[0]), open_request);
    EXPECT_EQ(DescribeRequest(chooser.requests[1]), open_request);
    EXPECT_EQ(DescribeRequest(chooser.requests[2]), save_request);
    EXPECT_EQ(DescribeRequest(chooser.requests[3]), save_request);
    // The old, longer content is gone; both files are released.
    EXPECT_TRUE(SameBytes(TempDir::read(report), DataFile(c.expected_report)));
    EXPECT_TRUE(CanOpenForReading(game_log));
    EXPECT_TRUE(CanOpenForReading(report));
  }
}

TEST(ClickSequence, SecondClickCountsOnlyItsOwnGames) {
  TempDir dir;
  const std::string game_log = dir.write("GL2019.TXT", DataFile("comeback_small.txt"));
  const std::string report = dir.file("report.csv");
  const ReportProgram program = ComebackProgram();
  for (int click = 1; click <= 2; ++click) {
    SCOPED_TRACE("click " + std::to_string(click));
    ScriptedChooser chooser{game_log, report};
    EXPECT_EQ(Click(program, chooser), std::vector<std::string>{kComebackClosing});
    EXPECT_TRUE(SameBytes(TempDir::read(report), DataFile("comeback_small.expected.csv")));
  }
}

TEST(ClickSequence, GameLogThatCannotBeOpened) {
  TempDir dir;
  const std::string missing = dir.file("GL1871.TXT");
  const std::string report = dir.write("report.csv", kOldReport);
  ScriptedChooser chooser{missing, report};
  const std::vector<std::string> notices = Click(ComebackProgram(), chooser);

  ASSERT_EQ(notices.size(), 1u);
  ExpectNoticeWithReason(notices[0], "Could not open the game log " + missing + "\n");
  // No report prompt was shown and no report touched.
  EXPECT_EQ(chooser.requests.size(), 1u);
  EXPECT_EQ(chooser.answers.size(), 1u);
  EXPECT_TRUE(SameBytes(TempDir::read(report), kOldReport));
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// One click whose report cannot be opened: the notice names the report and
// gives the reason `expected_reason`; no run (no closing notice), and the
// game log is released.
void ExpectReportRefused(const std::string& game_log, const std::string& report,
                         const std::string& expected_reason) {
  ScriptedChooser chooser{game_log, report};
  const std::vector<std::string> notices = Click(ComebackProgram(), chooser);
  ASSERT_EQ(notices.size(), 1u);
  ExpectNoticeWithReason(notices[0], "Could not open the report file " + report + "\n");
  EXPECT_EQ(notices[0], "Could not open the report file " + report + "\n" + expected_reason);
  EXPECT_EQ(chooser.requests.size(), 2u);
  EXPECT_TRUE(CanOpenForReading(game_log)) << "the game log was left open";
}

// What opening `report` for writing answers right now.
std::string WriterReason(const std::string& report) {
  CsvRowWriter writer;
  EXPECT_FALSE(writer.open(report));
  return writer.failure();
}

TEST(ClickSequence, ReportHeldByAnotherProgram) {
  TempDir dir;
  const std::string game_log = dir.write("GL2019.TXT", DataFile("comeback_small.txt"));
  const std::string report = dir.write("report.csv", kOldReport);
  FileHolder holder(report, FileHolder::Mode::kReading);
  ASSERT_TRUE(holder.holding()) << holder.answer();
  ExpectReportRefused(game_log, report, WriterReason(report));
  holder.release();
  EXPECT_TRUE(SameBytes(TempDir::read(report), kOldReport));
}

TEST(ClickSequence, ReportInAMissingFolder) {
  TempDir dir;
  const std::string game_log = dir.write("GL2019.TXT", DataFile("comeback_small.txt"));
  const std::string report = dir.file("no such folder/report.csv");
  ExpectReportRefused(game_log, report, WriterReason(report));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no such folder"));
}

// The report chosen is the game log, by its own name or another way to it:
// the notice says so (not that the file is in use) and the game log keeps
// every byte.
TEST(ClickSequence, ReportIsTheGameLogItself) {
  TempDir dir;
  const std::string bytes = DataFile("comeback_small.txt");
  const std::string game_log = dir.write("GL2019.TXT", bytes);
  std::filesystem::create_directory(dir.path() / "x");
  std::vector<std::pair<std::string, std::string>> ways = {
      {"its own name", game_log},
      {"a path through another folder", (dir.path() / "x" / ".." / "GL2019.TXT").string()},
  };
  std::error_code error;
  std::filesystem::create_hard_link(game_log, dir.path() / "hard.csv", error);
  if (!error) ways.emplace_back("a hard link", dir.file("hard.csv"));
#if defined(__unix__)
  std::filesystem::create_symlink(game_log, dir.path() / "link.csv");
  ways.emplace_back("a symbolic link", dir.file("link.csv"));
#endif
  for (const auto& [way, report] : ways) {
    SCOPED_TRACE(way);
    ExpectReportRefused(game_log, report, "The file is the game log " + game_log + ".");
    EXPECT_TRUE(SameBytes(TempDir::read(game_log), bytes));
  }
}

#if defined(__unix__)

// Runs one comeback click in a child process whose files may not grow past
// `limit` bytes; returns the notices it showed (empty when the child failed).
std::vector<std::string> ClickWithFileSizeLimit(const std::string& game_log,
                                                const std::string& report, rlim_t limit) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    // Past the limit write() answers with a short count, then EFBIG, instead
    // of the signal that would end the process.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit small = {limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(3);
    ScriptedChooser chooser{game_log, report};
    std::string out;
    for (const std::string& text : Click(ComebackProgram(), chooser)) {
      out += text;
      out += '\0';
    }
    // A pipe is no file: the limit does not apply to it.
    for (std::size_t done = 0; done < out.size();) {
      const ssize_t took = write(pipe_ends[1], out.data() + done, out.size() - done);
      if (took <= 0) _exit(4);
      done += static_cast<std::size_t>(took);
    }
    _exit(0);
  }
  close(pipe_ends[1]);
  std::string in;
  char buffer[4096];
  for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) in.append(buffer, got);
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  std::vector<std::string> notices;
  for (std::size_t start = 0, end; (end = in.find('\0', start)) != std::string::npos;
       start = end + 1) {
    notices.push_back(in.substr(start, end - start));
  }
  return notices;
}

TEST(ClickSequence, WriteFailureIsToldAfterTheClosingNotice) {
  TempDir dir;
  const std::string game_log = dir.write("GL2019.TXT", DataFile("comeback_small.txt"));
  const std::string report = dir.write("report.csv", kOldReport);
  const std::string expected = DataFile("comeback_small.expected.csv");
  constexpr rlim_t kLimit = 250;  // inside the second row
  const std::vector<std::string> notices = ClickWithFileSizeLimit(game_log, report, kLimit);

  ASSERT_EQ(notices.size(), 2u);
  // The run went on to its end: every counted game is in the closing notice.
  EXPECT_EQ(notices[0], kComebackClosing);
  ExpectNoticeWithReason(notices[1], "Could not write all of the report file " + report + "\n");
  // What did reach the file is the report's beginning, nothing after it.
  EXPECT_TRUE(SameBytes(TempDir::read(report), expected.substr(0, kLimit)));
}

#else

TEST(ClickSequence, WriteFailureIsToldAfterTheClosingNotice) {
  GTEST_SKIP() << "needs a file size limit (POSIX setrlimit) to make real writes fail";
}

#endif

}  // namespace
}  // namespace quillbox
