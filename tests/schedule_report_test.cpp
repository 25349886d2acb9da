// The schedule report: the 49 columns in their order, the row test on
// the two final scores as texts, the date with and without quotes, the
// progress notices of the first nine records, the closing notice, and whole
// reports of the fixture game logs over memory and over real files.
#include "schedule_report.h"

#include <gtest/gtest.h>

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

// Runs the schedule report on built or fixture game logs and compares the report's bytes and the
// notices with exact expectations. RunInMemory and RunOverFiles go through RunReport, which adds
// the header, closes both files and shows the closing notice; Rows calls ReadReportRows directly
// and so yields neither header nor closing notice. NumberedGame makes the game log lines whose
// field texts reveal where a column came from. Tests of whole reports built from such lines put
// this header in front of what Rows returns.
const std::string kHeader =
    R"("Date of Game","Day","Game of Day","Day/Night","VTm","VLg","VGm","HTm","HLg","Hgm","Park",)"
    R"("V_SP","VB_1","VP_1","VB_2","VP_2","VB_3","VP_3","VB_4","VP_4","VB_5","VP_5","VB_6","VP_6",)"
    R"("VB_7","VP_7","VB_8","VP_8","VB_9","VP_9","H_SP","HB_1","HP_1","HB_2","HP_2","HB_3","HP_3",)"
    R"("HB_4","HP_4","HB_5","HP_5","HB_6","HP_6","HB_7","HP_7","HB_8","HP_8","HB_9","HP_9")"
    "\r\n";

// The report holds raw bytes, CR LF included; the notices stand in the order they were shown.
struct Outcome {
  std::string report;
  std::vector<std::string> notices;
};

// The desktop programs' run over an in-memory game log and report; checks that the run
// closed both files.
Outcome RunInMemory(const std::string& game_log, const std::string& game_log_name = "GL2019.TXT") {
  GameLogReader reader;
  EXPECT_TRUE(reader.open(MakeMemoryFile(game_log)));
  // The log is shared with the MemorySink that the writer takes over, so the bytes and the count
  // of finish calls can still be read after the run has closed the writer.
  auto sink = std::make_shared<SinkLog>();
  CsvRowWriter writer;
  EXPECT_TRUE(writer.open(std::make_unique<MemorySink>(sink)));
  RecordingNotices notices;
  RunReport(ScheduleReport(), reader, writer, game_log_name, notices);
  EXPECT_FALSE(reader.is_open());
  EXPECT_FALSE(writer.is_open());
  EXPECT_EQ(sink->finish_calls, 1);
  return {sink->bytes, notices.texts};
}

// The same through the real file layer, in a fresh folder; the closing
// notice then names the game log's full name.
Outcome RunOverFiles(const std::string& game_log, std::string* game_log_name) {
  // The folder lives until this function returns. The report is read back while the return value
  // is built, before the destructor removes the folder. Its name is new in each run, so the caller
  // learns the game log's name through the pointer.
  TempDir dir;
  *game_log_name = dir.write("GL2019.TXT", game_log);
  const std::string report_name = dir.file("schedule.csv");
  GameLogReader reader;
  EXPECT_TRUE(reader.open(*game_log_name)) << reader.failure();
  CsvRowWriter writer;
  EXPECT_TRUE(writer.open(report_name)) << writer.failure();
  RecordingNotices notices;
  RunReport(ScheduleReport(), reader, writer, *game_log_name, notices);
  EXPECT_FALSE(writer.failed()) << writer.failure();
  return {TempDir::read(report_name), notices.texts};
}

// Every field n holds the text "F<n>", except those given.
std::string NumberedGame(const std::map<int, std::string>& given) {
  // Fields 10 and 11, the final scores, become "F10" and "F11" unless given. They differ, so such
  // a game gets a row by default.
  std::map<int, std::string> fields;
  for (int n = 1; n <= 161; ++n) fields[n] = "F" + std::to_string(n);
  for (const auto& [n, value] : given) fields[n] = value;
  return GameLogLine(fields);
}

// The rows alone (no header) and the progress notices.
Outcome Rows(const std::string& game_log) {
  // The writer is still open when the bytes are copied out, because ReadReportRows leaves closing
  // to its caller. This works only while rows reach the sink without waiting for a close.
  GameLogReader reader;
  EXPECT_TRUE(reader.open(MakeMemoryFile(game_log)));
  auto sink = std::make_shared<SinkLog>();
  CsvRowWriter writer;
  EXPECT_TRUE(writer.open(std::make_unique<MemorySink>(sink)));
  RecordingNotices notices;
  (void)ReadReportRows(ScheduleReport(), reader, writer, notices);
  return {sink->bytes, notices.texts};
}

// Since each field holds its own number, a swapped or shifted column shows up by name. Field 1
// needs a real date because column 1 rearranges it. Both line-ups take two fields of every three:
// F107 and F108, then F110 and F111, leaving out F109.
TEST(ScheduleRun, ColumnsTakeTheirFieldsInOrder) {
  const Outcome outcome = Rows(NumberedGame({{1, "20190514"}}));
  // CR LF sits in an ordinary literal at the end, since a raw string would keep the backslashes as
  // text.
  const std::string expected =
      R"("05/14/2019","F3","F2","F13","F4","F5","F6","F7","F8","F9","F17","F103",)"
      R"("F107","F108","F110","F111","F113","F114","F116","F117","F119","F120","F122","F123",)"
      R"("F125","F126","F128","F129","F131","F132","F105",)"
      R"("F134","F135","F137","F138","F140","F141","F143","F144","F146","F147","F149","F150",)"
      R"("F152","F153","F155","F156","F158","F159")"
      "\r\n";
  EXPECT_TRUE(SameBytes(outcome.report, expected));
}

// The scores are compared as texts, not numbers: "3" and "03" differ and give a row, while two
// empty scores are equal and give none.
TEST(ScheduleRun, EqualFinalScoresAsTextGetNoRow) {
  struct Case {
    const char* name;
    std::string visitor;
    std::string home;
    bool row;
  };
  const std::vector<Case> cases = {
      {"3 and 3", "3", "3", false},    {"3 and 03", "3", "03", true},
      {"both empty", "", "", false},   {"trailing blank counts", "7", "7 ", true},
      {"case counts", "a", "A", true}, {"different scores", "5", "3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Rows(NumberedGame({{1, "20190514"}, {10, c.visitor}, {11, c.home}}));
    EXPECT_EQ(outcome.report.empty(), !c.row) << testing::Escaped(outcome.report);
    // The record counts and shows its notice either way.
    EXPECT_EQ(outcome.notices, std::vector<std::string>{" 1 20190514  50"});
  }
}

// The date is cut by position into month, day and year, with nothing checked or padded: "2019051"
// has only "1" left for the day and gives 05/1/2019, and an empty field leaves just the two
// slashes. Where the reader keeps the quotes, the date drops them but the notice still shows them.
TEST(ScheduleRun, DateFromFieldOne) {
  struct Case {
    const char* name;
    std::string field1;  // as written in the game log
    std::string date;    // column 1 without its quotes
    std::string notice;  // the progress notice of record 1
  };
  const std::vector<Case> cases = {
      {"yyyymmdd", "20190514", "05/14/2019", " 1 20190514  50"},
      {"quoted item", "\"20190514\"", "05/14/2019", " 1 20190514  50"},
      {"quotes kept by a tab before the opening quote", "\t\"20190514\"", "05/14/2019",
       " 1 \"20190514\"  34"},
      {"leading zeros stay", "00010203", "02/03/0001", " 1 00010203  48"},
      {"seven characters", "2019051", "05/1/2019", " 1 2019051  50"},
      {"empty", "", "//", " 1  -1"},
      {"quote alone", "\t\"", "//", " 1 \"  34"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Rows(NumberedGame({{1, c.field1}}));
    // Rows gives no header and the date holds no comma, so the text before the first comma is
    // column 1 with its quotes.
    EXPECT_EQ(outcome.report.substr(0, outcome.report.find(',')), "\"" + c.date + "\"");
    EXPECT_EQ(outcome.notices, std::vector<std::string>{c.notice});
  }
}

TEST(ScheduleRun, ProgressNoticesForTheFirstNineRecordsOnly) {
  struct Case {
    int records;
    int notices;
  };
  // 9 and 10 sit on either side of the limit: both expect nine progress notices, and the tenth
  // record adds none.
  for (const Case c : {Case{0, 0}, Case{4, 4}, Case{9, 9}, Case{10, 9}, Case{25, 9}}) {
    SCOPED_TRACE(std::to_string(c.records) + " records");
    std::string game_log;
    std::vector<std::string> expected;
    for (int r = 1; r <= c.records; ++r) {
      // The day is padded to two digits so that the date stays eight characters long: record 4
      // gives 20190504, record 25 gives 20190525.
      const std::string date = "201905" + std::string(r < 10 ? "0" : "") + std::to_string(r);
      game_log += NumberedGame({{1, date}});
      if (r <= c.notices) expected.push_back(" " + std::to_string(r) + " " + date + "  50");
    }
    const Outcome outcome = RunInMemory(game_log);
    // The closing notice is expected in each case, even with no records at all.
    expected.push_back("Finished with GL2019.TXT");
    EXPECT_EQ(outcome.notices, expected);
  }
}

TEST(ScheduleRun, EmptyLineAtTheEndIsOneMoreRecordWithoutRow) {
  // The game line already ends in CR LF, so the second one makes an empty line. Its two final
  // scores are both empty and therefore equal, which is why the record is counted and announced
  // but gets no row.
  const std::string game_log = NumberedGame({{1, "20190514"}}) + "\r\n";
  const Outcome outcome = RunInMemory(game_log);
  EXPECT_EQ(outcome.notices,
            (std::vector<std::string>{" 1 20190514  50", " 2  -1", "Finished with GL2019.TXT"}));
  EXPECT_TRUE(SameBytes(outcome.report, kHeader + Rows(NumberedGame({{1, "20190514"}})).report));
}

// Both runs happen in one process and use the same ScheduleReport(). A count that outlived a run
// would number the second run's records 3 and 4.
TEST(ScheduleRun, CounterStartsAgainInEveryRun) {
  const std::string game_log = NumberedGame({{1, "20190514"}}) + NumberedGame({{1, "20190515"}});
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    EXPECT_EQ(RunInMemory(game_log).notices,
              (std::vector<std::string>{" 1 20190514  50", " 2 20190515  50",
                                        "Finished with GL2019.TXT"}));
  }
}

TEST(ScheduleRun, EmptyGameLogGivesTheHeaderAndTheClosingNotice) {
  // Zero bytes hold no record, unlike a lone CR LF. The name is only a text for the closing notice
  // here; nothing is opened under it, and it must come back with its folders.
  const Outcome outcome = RunInMemory("", "C:\\Logs\\GL2019.TXT");
  EXPECT_TRUE(SameBytes(outcome.report, kHeader));
  EXPECT_EQ(outcome.notices, std::vector<std::string>{"Finished with C:\\Logs\\GL2019.TXT"});
}

TEST(ScheduleRun, FixtureReportsAndNotices) {
  struct Case {
    const char* game_log;
    const char* expected_report;
    // Leaves out the closing notice, because its file name differs between the memory run and the
    // run over real files.
    std::vector<std::string> progress;
  };
  const std::vector<Case> cases = {
      {"schedule_small.txt",
       "schedule_small.expected.csv",
       {" 1 20190514  50", " 2 \"20190515\"  34", " 3 20190515  50", " 4 20190516  50"}},
      {"schedule_progress.txt",
       "schedule_progress.expected.csv",
       {" 1 20190701  50", " 2 20190702  50", " 3 20190703  50", " 4 20190704  50",
        " 5 20190704  50", " 6 20190705  50", " 7 20190706  50", " 8 20190707  50",
        " 9 20190708  50"}},
  };
  for (const Case& c : cases) {
    const std::string game_log = DataFile(c.game_log);
    const std::string expected = DataFile(c.expected_report);
    {
      SCOPED_TRACE(std::string(c.game_log) + " in memory");
      const Outcome outcome = RunInMemory(game_log, "GL2019.TXT");
      EXPECT_TRUE(SameBytes(outcome.report, expected));
      std::vector<std::string> notices = c.progress;
      notices.push_back("Finished with GL2019.TXT");
      EXPECT_EQ(outcome.notices, notices);
    }
    {
      SCOPED_TRACE(std::string(c.game_log) + " over real files");
      std::string game_log_name;
      const Outcome outcome = RunOverFiles(game_log, &game_log_name);
      EXPECT_TRUE(SameBytes(outcome.report, expected));
      std::vector<std::string> notices = c.progress;
      // RunOverFiles has filled in game_log_name by now, so the full name can be expected.
      notices.push_back("Finished with " + game_log_name);
      EXPECT_EQ(outcome.notices, notices);
    }
  }
}

TEST(ScheduleRun, ClosingNoticeAfterBothFilesAreClosed) {
  GameLogReader reader;
  ASSERT_TRUE(reader.open(MakeMemoryFile(DataFile("schedule_small.txt"))));
  auto sink = std::make_shared<SinkLog>();
  CsvRowWriter writer;
  ASSERT_TRUE(writer.open(std::make_unique<MemorySink>(sink)));
  RecordingNotices notices;
  // While the progress notice of record 2 is shown, record 1's row is written.
  notices.OnNotice(2, [&](const std::string&) {
    const std::string expected = DataFile("schedule_small.expected.csv");
    // The search starts behind the header, whose own CR LF would otherwise be found first; adding
    // 2 keeps the row's line end in the compared part.
    const std::size_t first_row_end = expected.find("\r\n", kHeader.size()) + 2;
    EXPECT_TRUE(SameBytes(sink->bytes, expected.substr(0, first_row_end)));
  });
  // The fixture has four records, so the fifth notice is the closing one.
  notices.OnNotice(5, [&](const std::string& text) {
    EXPECT_EQ(text, "Finished with GL2019.TXT");
    EXPECT_FALSE(reader.is_open());
    EXPECT_FALSE(writer.is_open());
    EXPECT_EQ(sink->finish_calls, 1);
  });
  RunReport(ScheduleReport(), reader, writer, "GL2019.TXT", notices);
  // Without this count, a run that showed too few notices would skip the checks in the callbacks
  // and still pass.
  EXPECT_EQ(notices.texts.size(), 5u);
}

TEST(ScheduleRun, ClosingNoticeAfterEveryGameLog) {
  // The command-line tool's run over two game logs: one header, the rows of
  // each, the progress counted from 1 in each, a closing notice naming each
  // after its rows, the report closed before the last one.
  const std::vector<std::string> logs = {NumberedGame({{1, "20190514"}}),
                                         NumberedGame({{1, "20190601"}})};
  const std::vector<std::string> names = {"GL1.TXT", "GL2.TXT"};
  auto sink = std::make_shared<SinkLog>();
  CsvRowWriter writer;
  ASSERT_TRUE(writer.open(std::make_unique<MemorySink>(sink)));
  RecordingNotices notices;
  // Opens a new reader for each game log but writes to the one shared writer, so the rows of the
  // second log follow those of the first.
  const GameLogRows rows = [&](std::size_t index, NoticeSink& run_notices) {
    GameLogReader reader;
    EXPECT_TRUE(reader.open(MakeMemoryFile(logs[index])));
    return ReadReportRows(ScheduleReport(), reader, writer, run_notices);
  };
  // Notice 2 closes the first game log. The report must still be open then, as the second log's
  // rows are yet to come; notice 4 is the last, when it must be closed.
  notices.OnNotice(2, [&](const std::string&) { EXPECT_TRUE(writer.is_open()); });
  notices.OnNotice(4, [&](const std::string&) { EXPECT_FALSE(writer.is_open()); });
  // The same sink is passed for both notice parameters, so a single list shows how progress and
  // closing notices interleave.
  RunReport(ScheduleReport(), names, rows, writer, notices, notices);
  EXPECT_EQ(notices.texts, (std::vector<std::string>{" 1 20190514  50", "Finished with GL1.TXT",
                                                     " 1 20190601  50", "Finished with GL2.TXT"}));
  EXPECT_TRUE(SameBytes(sink->bytes, kHeader + Rows(logs[0]).report + Rows(logs[1]).report));
}

}  // namespace
}  // namespace quillbox
