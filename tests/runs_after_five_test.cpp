// Five-inning runs: the single-character innings, every parenthesised inning
// among the first five read in full, and which calls show the check notice.
#include "runs_after_five.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_notices.h"

namespace quillbox {
namespace {

using testing::RecordingNotices;

// Feeds tables of line scores to RunsAfterFive and compares the sum it returns and the notices it
// shows. The first two tests look at the sum alone, the third at the notices alone and the last at
// both. Each table row gets a fresh RecordingNotices, so a notice from one row can't count in the
// next. An inning is one character or one parenthesised group, and reading stops after the fifth
// inning, not the fifth character.
struct RunsCase {
  const char* name;
  std::string line_score;
  int expected;
};

// Both teams expect the same sum; the team matters only for the notice. A character that is no
// digit still uses up an inning: in "1x 2-3" the five are 1, x, blank, 2 and -, worth 3 together,
// and the last 3 is already the sixth.
TEST(RunsAfterFive, ReadsTheFirstFiveInnings) {
  const std::vector<RunsCase> cases = {
      {"one run in the second", "010000000", 1},
      {"runs in several innings, sixth not read", "300214000", 6},
      {"ten in the first", "(10)23450", 24},
      {"twelve in the second", "1(12)0000", 13},
      {"ten in the third", "12(10)340", 20},
      {"ten in the fourth", "123(10)40", 20},
      {"ten in the fifth", "1234(10)0", 20},
      {"ten in the sixth is not read", "00000(10)", 0},
      {"four innings only", "0000", 0},
      {"empty line score", "", 0},
      {"extra innings are not read", "11111999999", 5},
      {"letters, blanks and signs are worth nothing", "1x 2-3", 1 + 0 + 0 + 2 + 0},
      {"a lone closing parenthesis is an inning of 0", "1)2345", 1 + 0 + 2 + 3 + 4},
  };
  for (const RunsCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingNotices notices;
    EXPECT_EQ(RunsAfterFive(c.line_score, Team::kVisiting, notices), c.expected);
    EXPECT_EQ(RunsAfterFive(c.line_score, Team::kHome, notices), c.expected);
  }
}

// A group ends at the first closing parenthesis or at the end of the text. In
// "9()(12)(120214(0.5)" the fourth inning starts at the last group and is read up to the inner
// parenthesis, so the sum is 9 + 0 + 12 + 120214 = 120235.
TEST(RunsAfterFive, ReadsEveryParenthesisedInningInFull) {
  const std::vector<RunsCase> cases = {
      {"two double-digit innings", "(10)(11)000", 10 + 11 + 0 + 0 + 0},
      {"double-digit second and fourth innings", "1(10)0(14)0100x", 1 + 10 + 0 + 14 + 0},
      {"five double-digit innings", "(10)(11)(12)(13)(14)(15)", 10 + 11 + 12 + 13 + 14},
      {"three-digit inning", "(123)45000", 123 + 4 + 5 + 0 + 0},
      {"three-digit fifth inning", "0000(123)9", 123},
      {"unclosed parenthesis runs to the end", "12(10", 1 + 2 + 10},
      {"unclosed parenthesis takes what follows as one inning", "(1234", 1234},
      {"empty parentheses are an inning of 0", "()11119", 0 + 1 + 1 + 1 + 1},
      {"blank inside parentheses is skipped", "( 7)1111", 7 + 1 + 1 + 1 + 1},
      {"parenthesis opening the sixth inning is not read", "11111(99)", 5},
      {"innings after a parenthesised fifth are not read", "1111(10)99", 14},
      {"runs past 16 bits are kept whole", "9()(12)(120214(0.5)", 9 + 0 + 12 + 120214},
      {"runs past 32 bits give the indefinite value", "(9999999999)", -2147483647 - 1},
  };
  for (const RunsCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingNotices notices;
    EXPECT_EQ(RunsAfterFive(c.line_score, Team::kVisiting, notices), c.expected);
  }
}

struct NoticeCase {
  const char* name;
  std::string line_score;
  Team team;
  bool shows_notice;
};

TEST(RunsAfterFive, CheckNoticeForHomeLineScoreWithParenthesisAmongFirstFive) {
  const std::vector<NoticeCase> cases = {
      {"home, ( at 1", "(10)23450", Team::kHome, true},
      {"home, ( at 2", "1(12)0000", Team::kHome, true},
      {"home, ( at 3", "12(10)340", Team::kHome, true},
      {"home, ( at 4", "123(10)40", Team::kHome, true},
      {"home, ( at 5", "1234(10)0", Team::kHome, true},
      {"home, ( at 5 after a closing parenthesis", "12)4(10)", Team::kHome, true},
      {"home, ( at 6", "00000(10)", Team::kHome, false},
      {"home, ( at 2 and another at 6", "0(10)(11)0", Team::kHome, true},
      {"home, no (", "300214000", Team::kHome, false},
      {"home, empty", "", Team::kHome, false},
      {"visiting, ( at 1", "(10)23450", Team::kVisiting, false},
      {"visiting, ( at 3", "12(10)340", Team::kVisiting, false},
      {"visiting, ( at 5", "1234(10)0", Team::kVisiting, false},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingNotices notices;
    (void)RunsAfterFive(c.line_score, c.team, notices);
    // Comparing the whole list also catches a repeated notice: "0(10)(11)0" has two groups among
    // its first five innings and still expects one text.
    const std::vector<std::string> expected =
        c.shows_notice ? std::vector<std::string>{c.line_score} : std::vector<std::string>{};
    EXPECT_EQ(notices.texts, expected);
  }
}

TEST(RunsAfterFive, CheckNoticeIsTheLineScoreExactlyAsRead) {
  RecordingNotices notices;
  // The five innings are blank, (10), 0, blank and 0, which sum to 10. The tab, quote and x come
  // after them, yet the notice must still carry them.
  const std::string line_score = " (10)0 0\t\"x";
  EXPECT_EQ(RunsAfterFive(line_score, Team::kHome, notices), 10);
  // ASSERT stops the test here, so texts[0] is not read from an empty list.
  ASSERT_EQ(notices.texts.size(), 1u);
  EXPECT_EQ(notices.texts[0], line_score);
}

}  // namespace
}  // namespace quillbox
