// The two file prompts: every setting of their chooser requests, and the
// notice and identical chooser that follow each empty answer.
#include "file_prompts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fakes/fake_notices.h"
#include "fakes/scripted_chooser.h"

namespace quillbox {
namespace {

using testing::DescribeRequest;
using testing::RecordingNotices;
using testing::ScriptedChooser;

int owner_window;  // its address stands for the main window's handle
// Only compared, never followed. As it is not null, a request that failed to pass its owner on
// would differ from it.
void* const kOwner = &owner_window;

// The table holds what differs between the two prompts; settings they share, such as the position
// and the start folder, are compared with literals in the loop.
TEST(FileChooserRequest, EverySettingOfBothPrompts) {
  struct Case {
    const char* name;
    FileChooserRequest actual;
    ChooserKind kind;
    const char* title;
    // Name and pattern of each filter, in the order shown to the user. The blank that ends "Text "
    // is part of the expected name.
    std::vector<std::pair<std::string, std::string>> filters;
    bool must_exist;
  };
  const std::vector<Case> cases = {
      {"game log",
       GameLogChooserRequest(kOwner),
       ChooserKind::kOpen,
       "Open File",
       {{"Text ", "GL*.txt"}},
       true},
      {"report",
       ReportChooserRequest(kOwner),
       ChooserKind::kSave,
       "Save File",
       {{"Comma Separated Values", "*.csv"}, {"TEXT", "*.txt"}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileChooserRequest& r = c.actual;
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.owner, kOwner);
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(r.y, 100);
    EXPECT_EQ(r.title, c.title);
    EXPECT_EQ(r.start_folder, StartFolder::kDriveRoot);
    // Copied into pairs so that a single comparison covers number, order and text of the filters.
    std::vector<std::pair<std::string, std::string>> filters;
    for (const ChooserFilter& f : r.filters) filters.emplace_back(f.display_name, f.pattern);
    EXPECT_EQ(filters, c.filters) << DescribeRequest(r);
    EXPECT_EQ(r.start_name, "");
    // The same for both prompts, even though the report's first filter is *.csv.
    EXPECT_EQ(r.default_extension, "txt");
    EXPECT_EQ(r.must_exist, c.must_exist);
  }
}

TEST(FilePrompts, EmptyAnswerBringsTheNoticeAndTheSameChooserAgain) {
  struct Case {
    const char* name;
    // A pointer to the prompt's method, so one body can drive either prompt.
    std::string (FilePrompts::*ask)();
    FileChooserRequest request;
    const char* notice;
  };
  const std::vector<Case> cases = {
      {"game log", &FilePrompts::AskGameLogName, GameLogChooserRequest(kOwner),
       "No file selected!"},
      {"report", &FilePrompts::AskReportName, ReportChooserRequest(kOwner),
       "No filename provided or selected!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name comes back as the chooser gave it: blanks and all.
    const std::string name = " C:\\Logs\\GL 2019.TXT ";
    // The answers are used up in order: two empty ones, then the name. That makes three showings
    // with two notices between them.
    ScriptedChooser chooser{"", "", name};
    RecordingNotices notices;
    // Each notice is shown after the chooser that came back empty and before
    // the next one.
    notices.OnNotice(1, [&](const std::string&) { EXPECT_EQ(chooser.requests.size(), 1u); });
    // By the second notice the chooser must have been shown twice, which proves that the showings
    // and notices alternate.
    notices.OnNotice(2, [&](const std::string&) { EXPECT_EQ(chooser.requests.size(), 2u); });
    FilePrompts prompts(chooser, notices, kOwner);
    // The parentheses around prompts.*c.ask are required, because a call binds tighter than the .*
    // operator.
    EXPECT_EQ((prompts.*c.ask)(), name);
    EXPECT_EQ(notices.texts, (std::vector<std::string>{c.notice, c.notice}));
    ASSERT_EQ(chooser.requests.size(), 3u);
    for (const FileChooserRequest& shown : chooser.requests) {
      // Compared through their descriptions, so a mismatch prints both requests as readable text.
      EXPECT_EQ(DescribeRequest(shown), DescribeRequest(c.request));
    }
  }
}

TEST(FilePrompts, NameAtTheFirstShowingBringsNoNotice) {
  // Both prompts draw on this one list, so the answers must stand in the order in which the
  // prompts are asked below.
  ScriptedChooser chooser{"C:\\GL2019.TXT", "C:\\report.csv"};
  RecordingNotices notices;
  FilePrompts prompts(chooser, notices, kOwner);
  EXPECT_EQ(prompts.AskGameLogName(), "C:\\GL2019.TXT");
  EXPECT_EQ(prompts.AskReportName(), "C:\\report.csv");
  EXPECT_TRUE(notices.texts.empty());
  // An ASSERT, since the two lines after it index the list and would read past its end if a
  // request were absent.
  ASSERT_EQ(chooser.requests.size(), 2u);
  EXPECT_EQ(chooser.requests[0].kind, ChooserKind::kOpen);
  EXPECT_EQ(chooser.requests[1].kind, ChooserKind::kSave);
}

}  // namespace
}  // namespace quillbox
