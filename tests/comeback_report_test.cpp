// The comeback report: which games get a row and what it holds, the two
// counts (past 16 bits, added up over game logs), the share in the closing
// notice, and whole reports of the fixture game logs over memory and over
// real files.
#include "comeback_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_notices.h"
#include "fakes/memory_file.h"
#include "report_test_support.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using testing::DataFile;
using testing::GameLogLine;
using testing::MakeMemoryFile;
using testing::MemorySink;
using testing::RecordingNotices;
using testing::SameBytes;
using testing::SinkLog;
using testing::TempDir;

// The first row of a report, ending in CR LF like the other rows. Tests also use its length to
// find where the game rows start, so it must match the written header byte for byte.
const std::string kHeader =
    R"("Date of Game","VTm","VLg","HTm","HLg","Score After 5","VLine Score","HLine Score","Final","Comeback")"
    "\r\n";

// What one run leaves behind: the bytes of the finished report, and the notice texts in the order
// they were given, the closing one last.
struct Outcome {
  std::string report;
  std::vector<std::string> notices;
};

// The desktop programs' run over an in-memory game log and report; checks
// that the run closed both files.
Outcome RunInMemory(const std::string& game_log) {
  GameLogReader reader;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
  // function that returns an Outcome. A failed open is therefore recorded while the run still goes
  // on.
  EXPECT_TRUE(reader.open(MakeMemoryFile(game_log)));
  // The sink itself is moved into the writer, so the test keeps this shared log to read the bytes
  // and the finish count after the writer has closed.
  auto sink = std::make_shared<SinkLog>();
  CsvRowWriter writer;
  EXPECT_TRUE(writer.open(std::make_unique<MemorySink>(sink)));
  RecordingNotices notices;
  RunReport(ComebackReport(), reader, writer, "GL2019.TXT", notices);
  EXPECT_FALSE(reader.is_open());
  EXPECT_FALSE(writer.is_open());
  // Exactly one finish: 0 would mean a report that was not completed, 2 one that was completed
  // twice.
  EXPECT_EQ(sink->finish_calls, 1);
  return {sink->bytes, notices.texts};
}

// The same through the real file layer: the game log copied into a fresh
// folder and the report written there by name.
Outcome RunOverFiles(const std::string& game_log) {
  // Declared first, so it is destroyed last, after the reader and writer that work on files in its
  // folder.
  TempDir dir;
  const std::string game_log_name = dir.write("GL2019.TXT", game_log);
  const std::string report_name = dir.file("comebacks.csv");
  GameLogReader reader;
  EXPECT_TRUE(reader.open(game_log_name)) << reader.failure();
  CsvRowWriter writer;
  EXPECT_TRUE(writer.open(report_name)) << writer.failure();
  RecordingNotices notices;
  RunReport(ComebackReport(), reader, writer, game_log_name, notices);
  EXPECT_FALSE(writer.failed()) << writer.failure();
  // The report is read back from the folder by name, so the comparison covers what reached the
  // file and not what the writer was handed.
  return {TempDir::read(report_name), notices.texts};
}

// A game with a visitor's lead of 7 after five innings (8 to 1); the home
// team wins it (a comeback) or loses it.
std::string CountedGame(bool comeback) {
  // Fields 20 and 21 are the line scores: 3+5 gives the visitor 8 after five innings, and the home
  // team has 1. Both finals, 8 to 9 or 8 to 7, stay above six runs, which a game needs to be
  // counted. The home line score adds up to 1 and not to the final, but the closing notice is the
  // only one these games bring.
  return GameLogLine({{1, "20190601"},
                      {10, "8"},
                      {11, comeback ? "9" : "7"},
                      {20, "350000000"},
                      {21, "100000000"}});
}

// Puts the comebacks first: CountedGames(3, 1) is one comeback followed by two losses. comebacks
// must not exceed games, or the log simply holds games comebacks and the counts differ from what
// was asked for.
std::string CountedGames(int games, int comebacks) {
  std::string game_log;
  for (int i = 0; i < games; ++i) game_log += CountedGame(i < comebacks);
  return game_log;
}

// Both ways of running must give the same bytes and the same notices, so a change made by the file
// layer alone, for example to line ends, shows up as a failure of the second block only.
TEST(ComebackRun, FixtureReportsAndNotices) {
  struct Case {
    const char* game_log;
    const char* expected_report;
    std::vector<std::string> notices;
  };
  // The share is written as a fraction of one: 2 of 4 gives 0.500 and 1 of 3 gives 0.333. The
  // second log brings two more notices ahead of the closing one, each a text in line score form,
  // with innings of ten or more runs in parentheses.
  const std::vector<Case> cases = {
      {"comeback_small.txt",
       "comeback_small.expected.csv",
       {"Down by 6 after 5:  4\nComebacks to win :  2\n0.500 Percent"}},
      {"comeback_check_notice.txt",
       "comeback_check_notice.expected.csv",
       {"(12)0000000x", "1(10)0(11)0000x",
        "Down by 6 after 5:  3\nComebacks to win :  1\n0.333 Percent"}},
  };
  for (const Case& c : cases) {
    const std::string game_log = DataFile(c.game_log);
    const std::string expected = DataFile(c.expected_report);
    {
      SCOPED_TRACE(std::string(c.game_log) + " in memory");
      const Outcome outcome = RunInMemory(game_log);
      EXPECT_TRUE(SameBytes(outcome.report, expected));
      EXPECT_EQ(outcome.notices, c.notices);
    }
    {
      SCOPED_TRACE(std::string(c.game_log) + " over real files");
      const Outcome outcome = RunOverFiles(game_log);
      EXPECT_TRUE(SameBytes(outcome.report, expected));
      EXPECT_EQ(outcome.notices, c.notices);
    }
  }
}

// With no games counted the divisor of the share is 0, and the notice still has to say 0.000. The
// header is written even though no record follows it.
TEST(ComebackRun, EmptyGameLogGivesTheHeaderAlone) {
  for (const bool over_files : {false, true}) {
    SCOPED_TRACE(over_files ? "over real files" : "in memory");
    const Outcome outcome = over_files ? RunOverFiles("") : RunInMemory("");
    EXPECT_TRUE(SameBytes(outcome.report, kHeader));
    EXPECT_EQ(outcome.notices, std::vector<std::string>{
                                   "Down by 6 after 5:  0\nComebacks to win :  0\n0.000 Percent"});
  }
}

// One game log record, given by field number, with its expected results. Field 1 is the date, 10
// and 11 are the final runs of visitor and home, and 20 and 21 are their line scores.
struct GameCase {
  const char* name;
  std::map<int, std::string> fields;  // fields 4, 5, 7 and 8 are added
  std::string row;                    // the expected row, "" for none
  int counted;                        // the count of games down by six
  int comebacks;                      // the count of comebacks
};

// Runs each case as a game log of one record through ReadReportRows, the part of a run below
// RunReport. An ASSERT that fails here leaves the function, so the remaining cases of that call
// are not run.
void ExpectRows(const std::vector<GameCase>& cases) {
  for (const GameCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<int, std::string> fields = {{4, "RVN"}, {5, "AL"}, {7, "OTR"}, {8, "NL"}};
    // insert keeps keys that are already there, so a case that gives field 4, 5, 7 or 8 itself
    // would still get the values above.
    fields.insert(c.fields.begin(), c.fields.end());
    GameLogReader reader;
    ASSERT_TRUE(reader.open(MakeMemoryFile(GameLogLine(fields))));
    auto sink = std::make_shared<SinkLog>();
    CsvRowWriter writer;
    ASSERT_TRUE(writer.open(std::make_unique<MemorySink>(sink)));
    RecordingNotices notices;
    const ReportCounts counts = ReadReportRows(ComebackReport(), reader, writer, notices);
    // The expected row has no header in front, because ReadReportRows writes game rows alone; the
    // header and the closing notice belong to RunReport.
    EXPECT_TRUE(SameBytes(sink->bytes, c.row));
    // A game that gets no row is still a record read, so this is 1 in every case, unlike the two
    // counts below.
    EXPECT_EQ(counts.records, 1);
    EXPECT_EQ(counts.down_by_six, c.counted);
    EXPECT_EQ(counts.comebacks, c.comebacks);
  }
}

// A game counts when either team leads by six or more after five innings, and the last column is Y
// only if the team that trailed has the higher final. For 000000(10)00 against 070000000 the score
// after five is 0 to 7, and the visitor's 10 to 7 win makes it Y.
TEST(ComebackRows, LeadAfterFiveAndWhoWon) {
  // Two cases go past 16 bits. 30000 against -30000 is a lead of 60000, which would wrap to -5536
  // and make the wrong team the trailing one; the minus sign takes the place of the blank, hence
  // the two dashes in a row. In the other, 9, an empty inning worth 0, 12 and 120214 add up to
  // 120235, so the home team led and its win is an N.
  ExpectRows({
      {"visitor led 8 to 1, home won 9 to 8",
       {{1, "20190514"}, {10, "8"}, {11, "9"}, {20, "350000000"}, {21, "100000080"}},
       R"("05/14/2019","RVN","AL","OTR","NL"," 8- 1",""350000000"",""100000080""," 8- 9","Y")"
       "\r\n",
       1,
       1},
      {"visitor led 8 to 1 and won 9 to 8",
       {{1, "20190514"}, {10, "9"}, {11, "8"}, {20, "350000001"}, {21, "100000070"}},
       R"("05/14/2019","RVN","AL","OTR","NL"," 8- 1",""350000001"",""100000070""," 9- 8","N")"
       "\r\n",
       1,
       0},
      {"visitor led 8 to 1, final 8 to 8 is no comeback",
       {{1, "20190514"}, {10, "8"}, {11, "8"}, {20, "350000000"}, {21, "100000070"}},
       R"("05/14/2019","RVN","AL","OTR","NL"," 8- 1",""350000000"",""100000070""," 8- 8","N")"
       "\r\n",
       1,
       0},
      {"home led 7 to 0, visitor won 10 to 7",
       {{1, "20190514"}, {10, "10"}, {11, "7"}, {20, "000000(10)00"}, {21, "070000000"}},
       R"("05/14/2019","RVN","AL","OTR","NL"," 0- 7",""000000(10)00"",""070000000""," 10- 7","Y")"
       "\r\n",
       1,
       1},
      {"home led 7 to 0 and won 10 to 7",
       {{1, "20190514"}, {10, "7"}, {11, "10"}, {20, "000000700"}, {21, "07000021x"}},
       R"("05/14/2019","RVN","AL","OTR","NL"," 0- 7",""000000700"",""07000021x""," 7- 10","N")"
       "\r\n",
       1,
       0},
      {"visitor lead of exactly 6 counts",
       {{1, "20190514"}, {10, "7"}, {11, "8"}, {20, "600001000"}, {21, "000000800"}},
       R"("05/14/2019","RVN","AL","OTR","NL"," 6- 0",""600001000"",""000000800""," 7- 8","Y")"
       "\r\n",
       1,
       1},
      {"home lead of exactly 6 counts",
       {{1, "20190514"}, {10, "8"}, {11, "7"}, {20, "000010700"}, {21, "000070000"}},
       R"("05/14/2019","RVN","AL","OTR","NL"," 1- 7",""000010700"",""000070000""," 8- 7","Y")"
       "\r\n",
       1,
       1},
      {"visitor lead of 5 does not count",
       {{1, "20190514"}, {10, "7"}, {11, "8"}, {20, "500002000"}, {21, "000000800"}},
       "",
       0,
       0},
      {"home lead of 5 does not count",
       {{1, "20190514"}, {10, "8"}, {11, "7"}, {20, "000010700"}, {21, "000060100"}},
       "",
       0,
       0},
      {"no lead at all",
       {{1, "20190514"}, {10, "8"}, {11, "7"}, {20, "111110300"}, {21, "111110200"}},
       "",
       0,
       0},
      {"five-inning runs far apart do not wrap around in 16 bits",
       {{1, "20190514"}, {10, "8"}, {11, "9"}, {20, "(30000)"}, {21, "(-30000)"}},
       R"row("05/14/2019","RVN","AL","OTR","NL"," 30000--30000",""(30000)"",""(-30000)""," 8- 9","Y")row"
       "\r\n",
       1,
       1},
      {"five-inning runs past 16 bits are kept whole and decide who trailed",
       {{1, "20190514"}, {10, "8"}, {11, "9"}, {20, "100000000"}, {21, "9()(12)(120214(0.5)"}},
       R"row("05/14/2019","RVN","AL","OTR","NL"," 1- 120235",""100000000"",""9()(12)(120214(0.5)""," 8- 9","N")row"
       "\r\n",
       1,
       0},
  });
}

// The test looks at the finals in fields 10 and 11, and both must be above 6. The games that fail
// at 12 to 6, 6 to 12 and 8 to 2 have leads of 7, 7 and 6 after five innings, so nothing but this
// test keeps them out.
TEST(ComebackRows, EntryTestNeedsMoreThanSixRunsForBothTeams) {
  ExpectRows({
      {"7 to 7 passes",
       {{1, "20190514"}, {10, "7"}, {11, "7"}, {20, "700000000"}, {21, "100000600"}},
       R"("05/14/2019","RVN","AL","OTR","NL"," 7- 1",""700000000"",""100000600""," 7- 7","N")"
       "\r\n",
       1,
       0},
      {"12 to 6 fails", {{10, "12"}, {11, "6"}, {20, "700000500"}, {21, "000000600"}}, "", 0, 0},
      {"6 to 12 fails", {{10, "6"}, {11, "12"}, {20, "000000600"}, {21, "700000500"}}, "", 0, 0},
      {"8 to 2 fails", {{10, "8"}, {11, "2"}, {20, "800000000"}, {21, "200000000"}}, "", 0, 0},
      {"text that is no number reads as 0",
       {{10, "x9"}, {11, "9"}, {20, "900000000"}, {21, "000000009"}},
       "",
       0,
       0},
      {"a leading number counts, and the final shows the fields as read",
       {{1, "20190514"}, {10, "08"}, {11, "9x"}, {20, "800000000"}, {21, "000000009"}},
       R"("05/14/2019","RVN","AL","OTR","NL"," 8- 0",""800000000"",""000000009""," 08- 9x","Y")"
       "\r\n",
       1,
       1},
  });
}

// The year is taken from characters 1 to 4, the month from 5 and 6 and the day from 7 and 8, with
// no check that they form a date. Text that is too short gives shorter or empty parts: 2019051
// becomes 05/1/2019, and an empty field leaves only the two slashes.
TEST(ComebackRows, DateIsCutAtFixedPositions) {
  const std::map<int, std::string> game = {
      {10, "8"}, {11, "9"}, {20, "350000000"}, {21, "100000080"}};
  // Works on a copy of the game for each call, so one date does not carry over into the next case.
  auto with_date = [&](const std::string& field1) {
    std::map<int, std::string> fields = game;
    fields[1] = field1;
    return fields;
  };
  // All cases share the same game, so the rest of the row is fixed and a mismatch can only come
  // from the date.
  const std::string tail =
      R"(,"RVN","AL","OTR","NL"," 8- 1",""350000000"",""100000080""," 8- 9","Y")"
      "\r\n";
  // In the last case the opening quote is character 1 of the field, which moves each part by one:
  // the year is the quote and 201, the month 90 and the day 51. The quote then stands in the row
  // undoubled.
  ExpectRows({
      {"yyyymmdd", with_date("20191231"), R"("12/31/2019")" + tail, 1, 1},
      {"leading zeros stay", with_date("00010203"), R"("02/03/0001")" + tail, 1, 1},
      {"seven characters", with_date("2019051"), R"("05/1/2019")" + tail, 1, 1},
      {"empty", with_date(""), R"("//")" + tail, 1, 1},
      {"a long field 1 gives the date of its first eight bytes",
       with_date("20191231" + std::string(100000, '7')), R"("12/31/2019")" + tail, 1, 1},
      // A tab before the opening quote keeps the quotes in the field; the
      // comeback report does not look for them.
      {"quotes kept in the field", with_date("\t\"20190514\""), R"("90/51/"201")" + tail, 1, 1},
  });
}

TEST(ComebackRun, ShareOfComebacksInTheClosingNotice) {
  struct Case {
    int games;
    int comebacks;
    std::string notice;
  };
  // Exact halves go to the even digit: 1 of 16 is 0.0625 and becomes 0.062, while 3 of 16 is
  // 0.1875 and becomes 0.188. Ordinary rounding up would give 0.063 for the first.
  const std::vector<Case> cases = {
      {16, 1, "Down by 6 after 5:  16\nComebacks to win :  1\n0.062 Percent"},
      {16, 3, "Down by 6 after 5:  16\nComebacks to win :  3\n0.188 Percent"},
      {3, 2, "Down by 6 after 5:  3\nComebacks to win :  2\n0.667 Percent"},
      {16, 16, "Down by 6 after 5:  16\nComebacks to win :  16\n1.000 Percent"},
      {12, 3, "Down by 6 after 5:  12\nComebacks to win :  3\n0.250 Percent"},
      {5, 0, "Down by 6 after 5:  5\nComebacks to win :  0\n0.000 Percent"},
      {0, 0, "Down by 6 after 5:  0\nComebacks to win :  0\n0.000 Percent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.comebacks) + " in " + std::to_string(c.games));
    const Outcome outcome = RunInMemory(CountedGames(c.games, c.comebacks));
    EXPECT_EQ(outcome.notices, std::vector<std::string>{c.notice});
  }
}

// 40000 is above 32767, the largest signed 16-bit number, so a narrow counter would show a wrong
// count here.
TEST(ComebackRun, CountersCountPastSixteenBits) {
  const Outcome outcome = RunInMemory(CountedGames(40000, 20000));
  EXPECT_EQ(outcome.notices,
            std::vector<std::string>{
                "Down by 6 after 5:  40000\nComebacks to win :  20000\n0.500 Percent"});
  std::size_t rows = 0;
  // The search goes on two bytes later, past the CR LF just found; starting at the same place
  // would find it again without end.
  for (std::size_t at = outcome.report.find("\r\n"); at != std::string::npos;
       at = outcome.report.find("\r\n", at + 2)) {
    ++rows;
  }
  // 40000 game rows and the header.
  EXPECT_EQ(rows, 40001u);
}

TEST(ComebackRun, NoticesHoldTheRunAtTheRightMoments) {
  // The check notice of a game comes before its row; the closing notice
  // after both files are closed.
  GameLogReader reader;
  ASSERT_TRUE(reader.open(MakeMemoryFile(DataFile("comeback_check_notice.txt"))));
  auto sink = std::make_shared<SinkLog>();
  CsvRowWriter writer;
  ASSERT_TRUE(writer.open(std::make_unique<MemorySink>(sink)));
  const std::string expected = DataFile("comeback_check_notice.expected.csv");
  // The search starts behind the header, and the 2 takes in the row's own CR LF, so this is the
  // length of the header and the first row together.
  const std::size_t first_row_end = expected.find("\r\n", kHeader.size()) + 2;
  RecordingNotices notices;
  notices.OnNotice(1, [&](const std::string&) { EXPECT_TRUE(SameBytes(sink->bytes, kHeader)); });
  // One finished row stands in the report by now, so this notice belongs to a later game than the
  // first one did.
  notices.OnNotice(2, [&](const std::string&) {
    EXPECT_TRUE(SameBytes(sink->bytes, expected.substr(0, first_row_end)));
  });
  notices.OnNotice(3, [&](const std::string&) {
    EXPECT_FALSE(reader.is_open());
    EXPECT_FALSE(writer.is_open());
    EXPECT_EQ(sink->finish_calls, 1);
    EXPECT_TRUE(SameBytes(sink->bytes, expected));
  });
  RunReport(ComebackReport(), reader, writer, "", notices);
  // The checks above sit in callbacks and would be skipped silently if a notice did not come, so
  // the number of notices is checked too.
  EXPECT_EQ(notices.texts.size(), 3u);
}

TEST(ComebackRun, EveryRunCountsFromZero) {
  // The counts are the run's own: a second click over the same game log
  // tells the same counts, not twice them.
  const std::string game_log = DataFile("comeback_small.txt");
  const std::vector<std::string> first = RunInMemory(game_log).notices;
  EXPECT_EQ(RunInMemory(game_log).notices, first);
  // The comparison of the two runs would also pass if both were wrong in the same way; the literal
  // text rules that out.
  EXPECT_EQ(first, std::vector<std::string>{
                       "Down by 6 after 5:  4\nComebacks to win :  2\n0.500 Percent"});
}

// The small log gives 4 games and 2 comebacks, the built one 3 and 1. Together that is 3 of 7, or
// 0.429; averaging the two shares, 0.500 and 0.333, would give 0.417.
TEST(ComebackRun, CountsOfSeveralGameLogsAddUp) {
  // The command-line tool's run over two game logs: one header, the rows of
  // both in order, one closing notice with the counts of both together.
  const std::vector<std::string> logs = {DataFile("comeback_small.txt"), CountedGames(3, 1)};
  const std::vector<std::string> names = {"GL1.TXT", "GL2.TXT"};
  auto sink = std::make_shared<SinkLog>();
  CsvRowWriter writer;
  ASSERT_TRUE(writer.open(std::make_unique<MemorySink>(sink)));
  RecordingNotices notices;
  // Kept apart from the notices given while rows are read, so the test can tell that the totals
  // went to the closing sink alone.
  RecordingNotices closing;
  // Called with the index of a game log. It opens a fresh reader for that log, writes its rows
  // through the one shared writer and returns the log's own counts, which RunReport adds up.
  const GameLogRows rows = [&](std::size_t index, NoticeSink& run_notices) {
    GameLogReader reader;
    EXPECT_TRUE(reader.open(MakeMemoryFile(logs[index])));
    return ReadReportRows(ComebackReport(), reader, writer, run_notices);
  };
  RunReport(ComebackReport(), names, rows, writer, notices, closing);
  EXPECT_EQ(closing.texts, std::vector<std::string>{
                               "Down by 6 after 5:  7\nComebacks to win :  3\n0.429 Percent"});
  EXPECT_TRUE(notices.texts.empty());
  EXPECT_FALSE(writer.is_open());
  // A run over the second log alone gives its rows with a header in front; the header is cut off
  // because the joined report has it only once, at the top.
  const std::string second_rows = RunInMemory(logs[1]).report.substr(kHeader.size());
  EXPECT_TRUE(SameBytes(sink->bytes, DataFile("comeback_small.expected.csv") + second_rows));
}

}  // namespace
}  // namespace quillbox
