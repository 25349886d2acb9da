// The command-line tool's test for a line of 161 fields: which lines count,
// whatever pieces the bytes come in.
#include "line_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "report_test_support.h"

namespace quillbox {
namespace {

using testing::GameLogLine;

// A line of `fields` fields, all empty, ended by CR LF.
std::string LineOf(int fields) {
  // Commas only part the fields, so 161 fields take 160 of them. `fields` must be at least 1: for
  // 0 the cast would turn -1 into a huge count.
  return std::string(static_cast<std::size_t>(fields - 1), ',') + "\r\n";
}

// `piece` must not be 0, or the loop would never advance. Empty `bytes` feed nothing and go
// straight to finish().
bool Found(const std::string& bytes, std::size_t piece) {
  LineFieldCheck check;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    check.feed(bytes.data() + at, std::min(piece, bytes.size() - at));
  }
  // A last line without CR LF can be judged only here, since until now another comma might still
  // have come.
  check.finish();
  return check.found();
}

TEST(LineFieldCheck, OnlyALineOfExactly161FieldsCounts) {
  const std::string game =
      GameLogLine({{1, "\"20190601\""}, {4, "\"NYA\""}, {20, "\"010000000\""}});
  struct Case {
    const char* name;
    std::string bytes;
    bool found;
  };
  // The counts are chosen so that a wrong rule flips the result: "a,b" with 159 commas would reach
  // 160 separators if the quoted one counted, and a bare line feed taken as a line end would leave
  // two lines of 81 fields.
  const Case cases[] = {
      {"a game log line", game, true},
      {"after lines of other lengths", LineOf(160) + LineOf(162) + game, true},
      {"160 fields", LineOf(160), false},
      {"162 fields", LineOf(162), false},
      {"empty", "", false},
      {"commas inside quotes are no separators", "\"a,b\"" + std::string(159, ',') + "\r\n", false},
      {"quoted commas beside 160 separators", "\"a,b\"" + LineOf(161), true},
      {"a line end inside quotes belongs to the item",
       std::string(80, ',') + "\"x\r\n\"" + std::string(80, ',') + "\r\n", true},
      {"the last line without its line end", std::string(160, ','), true},
      {"a bare line feed ends no line", std::string(80, ',') + "\n" + std::string(80, ','), true},
      {"a Ctrl-Z ends the data", std::string(80, ',') + "\x1a" + std::string(80, ','), false},
      {"a Ctrl-Z inside quotes is an item's byte", "\"\x1a\"" + std::string(160, ','), true},
      {"a quote never closed", "\"" + LineOf(161) + LineOf(161), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Small pieces part CR from LF and quotes from their items; size() + 1 gives all bytes at once
    // and stays above 0 for the empty case.
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, c.bytes.size() + 1}) {
      EXPECT_EQ(Found(c.bytes, piece), c.found) << "pieces of " << piece;
    }
  }
}

TEST(LineFieldCheck, SettlesOnceFoundOrEnded) {
  LineFieldCheck check;
  const std::string line = LineOf(161);
  check.feed(line.data(), line.size());
  // The CR LF has ended the line, so the answer stands before finish().
  EXPECT_TRUE(check.settled());
  EXPECT_TRUE(check.found());

  // Settled does not imply found: a Ctrl-Z outside quotes settles the check too.
  LineFieldCheck ended;
  ended.feed("\x1a", 1);
  EXPECT_TRUE(ended.settled());
  ended.feed(line.data(), line.size());  // after the end: nothing counts
  ended.finish();
  EXPECT_FALSE(ended.found());
}

}  // namespace
}  // namespace quillbox
