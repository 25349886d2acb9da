// The command-line tool's fast path against one reader from the first byte:
// the same rows, notices and counts over game logs with every odd corner
// (short and long lines, line ends inside quotes, Ctrl-Z, unterminated
// quotes, LF-only lines), over random bytes, and with reads that fail; and
// the reader's field mask and stop, on which the fast path stands.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "arithmetic.h"
#include "comeback_report.h"
#include "csv_row_writer.h"
#include "fakes/fake_notices.h"
#include "fakes/memory_file.h"
#include "game_log_reader.h"
#include "parallel_run.h"
#include "report_test_support.h"
#include "schedule_report.h"

namespace quillbox {
namespace {

using testing::Escaped;
using testing::GameLogLine;

// A file that holds `bytes` up to `fail_from` and fails every read that
// starts there or later: whatever its blocks, a reader meets the failure at
// the same byte.
class FailingFrom : public ReadableFile {
 public:
  FailingFrom(const std::string& bytes, std::uint64_t fail_from)
      : bytes_(bytes), fail_from_(fail_from) {}
  std::int64_t read_at(std::uint64_t offset, char* buffer, std::size_t size,
                       std::string& reason) override {
    if (offset >= fail_from_) {
      reason = testing::kInjectedReadFailure;
      return -1;
    }
    if (offset >= bytes_.size()) return 0;
    const std::uint64_t end = std::min<std::uint64_t>({offset + size, bytes_.size(), fail_from_});
    bytes_.copy(buffer, static_cast<std::size_t>(end - offset), static_cast<std::size_t>(offset));
    return static_cast<std::int64_t>(end - offset);
  }

 private:
  const std::string& bytes_;
  std::uint64_t fail_from_;
};

constexpr std::uint64_t kNoFailure = testing::kNoFailure;

// What a run gave: rows, notices and the counts.
struct Output {
  std::string rows;
  std::vector<std::string> notices;
  ReportCounts counts;
  std::string read_failure;  // why the data ended early, "" when it did not
};

void ExpectSame(const Output& actual, const Output& expected) {
  EXPECT_EQ(Escaped(actual.rows), Escaped(expected.rows));
  EXPECT_EQ(actual.notices, expected.notices);
  EXPECT_EQ(actual.counts.records, expected.counts.records);
  EXPECT_EQ(actual.counts.down_by_six, expected.counts.down_by_six);
  EXPECT_EQ(actual.counts.comebacks, expected.counts.comebacks);
  EXPECT_EQ(actual.read_failure, expected.read_failure);
}

const char* NameOf(const Report& report) {
  return &report == &ComebackReport() ? " comeback" : " schedule";
}

// One reader from the first byte (the tool's one-pass path), or the fast
// path when `options` is given.
Output RunRows(const Report& report, const std::string& bytes, std::uint64_t fail_from,
               const ParallelOptions* options) {
  auto log = std::make_shared<testing::SinkLog>();
  CsvRowWriter writer(4096);
  EXPECT_TRUE(writer.open(std::make_unique<testing::MemorySink>(log)));
  testing::RecordingNotices notices;
  FailingFrom file(bytes, fail_from);
  ReportCounts counts;
  std::string read_failure;
  if (options != nullptr) {
    counts = ParallelRows(report, file, writer, notices, *options, read_failure);
  } else {
    GameLogReader reader(1 << 16);
    (void)reader.open(std::make_unique<FailingFrom>(bytes, fail_from));
    counts = ReadReportRows(report, reader, writer, notices);
    read_failure = reader.failure();
  }
  EXPECT_TRUE(writer.close());
  return {log->bytes, notices.texts, counts, read_failure};
}

// A game line whose fields 10, 11, 20 and 21 make a comeback row (the home
// team's line score starting with a parenthesised inning shows the check
// notice), and whose field 1 varies so that the progress notices differ.
std::map<int, std::string> Game(int g) {
  std::map<int, std::string> items;
  for (int n = 2; n <= 161; ++n) {
    items[n] = (n + g) % 3 == 0 ? "\"q" + std::to_string(n) + " a,b\"" : "u" + std::to_string(n);
  }
  items[1] = "\"2019" + std::to_string(1000 + g) + "\"";
  items[10] = std::to_string(7 + g % 4);
  items[11] = g % 5 == 0 ? items[10] : std::to_string(8 + g % 3);
  items[20] = g % 2 == 0 ? "\"710000000\"" : "\"(10)00000000\"";
  items[21] = g % 3 == 0 ? "\"(11)10000080\"" : "\"100000080\"";
  return items;
}

std::string Games(int first, int count) {
  std::string log;
  for (int g = first; g < first + count; ++g) log += GameLogLine(Game(g));
  return log;
}

// The same line with its last item dropped, or one more item added.
std::string ShortLine(int g) {
  std::map<int, std::string> items = Game(g);
  items.erase(161);
  std::string line = GameLogLine(items);
  return line.erase(line.size() - 3, 1);  // the comma before the empty 161st
}
std::string LongLine(int g) {
  std::string line = GameLogLine(Game(g));
  return line.insert(line.size() - 2, ",extra");
}

std::string WithLineFeedsOnly(std::string log) {
  std::string out;
  for (const char c : log) {
    if (c != '\r') out += c;
  }
  return out;
}

struct OddLog {
  const char* name;
  std::string bytes;
};

std::vector<OddLog> OddLogs() {
  std::map<int, std::string> with_line_ends = Game(12);
  with_line_ends[4] = "\"line\r\nend\r\n\"";
  with_line_ends[9] = "\"comma, and \x1a inside\"";
  std::map<int, std::string> unterminated = Game(13);
  unterminated[30] = "\"never closed";
  const std::string no_final = Games(0, 12);
  return {
      {"well-formed", Games(0, 30)},
      {"a short line", Games(0, 8) + ShortLine(8) + Games(9, 20)},
      {"a long line", Games(0, 8) + LongLine(8) + Games(9, 20)},
      {"short, then long", Games(0, 5) + ShortLine(5) + Games(6, 6) + LongLine(12) + Games(13, 9)},
      {"quoted CR LF, comma, Ctrl-Z", Games(0, 12) + GameLogLine(with_line_ends) + Games(13, 12)},
      {"unterminated quote", Games(0, 12) + GameLogLine(unterminated) + Games(14, 12)},
      {"Ctrl-Z outside quotes", Games(0, 14) + "\x1a" + Games(14, 10)},
      {"empty lines", Games(0, 3) + "\r\n" + Games(3, 10) + "\r\n\r\n" + Games(13, 10) + "\r\n"},
      {"LF-only line ends", WithLineFeedsOnly(Games(0, 20))},
      {"LF-only, then CR LF", WithLineFeedsOnly(Games(0, 6)) + Games(6, 14)},
      {"no final line end", no_final.substr(0, no_final.size() - 2)},
      {"blanks at the end", Games(0, 12) + "   "},
      {"empty", ""},
  };
}

TEST(ParallelRows, SameAsOneReaderOverOddGameLogs) {
  SetArithmeticMode();
  for (const OddLog& log : OddLogs()) {
    for (const Report* report : {&ComebackReport(), &ScheduleReport()}) {
      const Output expected = RunRows(*report, log.bytes, kNoFailure, nullptr);
      for (const std::size_t chunk : {64, 100, 1000, 1 << 17}) {
        for (const int threads : {1, 3, 8}) {
          SCOPED_TRACE(std::string(log.name) + NameOf(*report) + ", chunk " +
                       std::to_string(chunk) + ", threads " + std::to_string(threads));
          const ParallelOptions options{threads, chunk};
          ExpectSame(RunRows(*report, log.bytes, kNoFailure, &options), expected);
        }
      }
    }
  }
}

// A sanity check of the fixtures themselves: the odd logs reach rows, both
// kinds of notice and both counts, so that the comparisons above compare
// something.
TEST(ParallelRows, OddGameLogsGiveRowsNoticesAndCounts) {
  SetArithmeticMode();
  const Output comeback = RunRows(ComebackReport(), Games(0, 30), kNoFailure, nullptr);
  EXPECT_GT(comeback.counts.down_by_six, comeback.counts.comebacks);
  EXPECT_GT(comeback.counts.comebacks, 0);
  EXPECT_EQ(comeback.counts.records, 30);
  EXPECT_FALSE(comeback.notices.empty());
  const Output schedule = RunRows(ScheduleReport(), Games(0, 30), kNoFailure, nullptr);
  EXPECT_EQ(schedule.notices.size(), 9u);
  EXPECT_NE(schedule.notices[0], schedule.notices[1]);
  // Records 1 to 13 of the Ctrl-Z log, then the end.
  const std::string cut = Games(0, 14) + "\x1a" + Games(14, 10);
  EXPECT_EQ(RunRows(ScheduleReport(), cut, kNoFailure, nullptr).rows,
            RunRows(ScheduleReport(), Games(0, 14), kNoFailure, nullptr).rows);
}

// Records whose rows are longer than a chunk keeps in memory (a park of
// 9 MiB, shown by the schedule report; a home line score of 9 MiB with a
// parenthesis, shown by both reports and in the comeback report's check
// notice): such a chunk is read again in order, straight into the report,
// and the report is still exactly one reader's.
TEST(ParallelRows, RowsLongerThanAChunkKeepsAreWrittenInOrder) {
  SetArithmeticMode();
  std::map<int, std::string> long_park = Game(4);
  long_park[17] = std::string(9 << 20, 'p');
  std::map<int, std::string> long_line_score = Game(6);
  long_line_score[10] = "12";
  long_line_score[11] = "7";
  long_line_score[21] = "(1" + std::string(9 << 20, '0') + ")";
  const std::string log = Games(0, 4) + GameLogLine(long_park) + Games(5, 1) +
                          GameLogLine(long_line_score) + Games(7, 8);
  for (const Report* report : {&ComebackReport(), &ScheduleReport()}) {
    const Output expected = RunRows(*report, log, kNoFailure, nullptr);
    ASSERT_GT(expected.rows.size(), std::size_t{9 << 20});
    for (const int threads : {1, 4}) {
      SCOPED_TRACE(std::string(NameOf(*report)) + ", threads " + std::to_string(threads));
      const ParallelOptions options{threads, 1 << 16};
      const Output threaded = RunRows(*report, log, kNoFailure, &options);
      EXPECT_TRUE(threaded.rows == expected.rows) << "the rows differ";
      EXPECT_TRUE(threaded.notices == expected.notices) << "the notices differ";
      EXPECT_EQ(threaded.counts.records, expected.counts.records);
      EXPECT_EQ(threaded.counts.down_by_six, expected.counts.down_by_six);
    }
  }
}

// Random bytes made of the bytes with a rule of their own and a few others:
// chunk guesses land inside quotes, after lone CRs and amid Ctrl-Zs.
TEST(ParallelRows, SameAsOneReaderOverRandomBytes) {
  SetArithmeticMode();
  const std::string alphabet =
      ",,,,,\"\"\r\r\n\n\t "
      "a78978978(0)";
  std::mt19937 random(20240611);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes(random() % 3000, ' ');
    for (char& c : bytes) c = alphabet[random() % alphabet.size()];
    // A Ctrl-Z outside quotes ends the data, so only a few logs get one or two.
    for (int z = 0; z < 2 && !bytes.empty() && random() % 4 == 0; ++z) {
      bytes[random() % bytes.size()] = '\x1a';
    }
    const Report& report = round % 2 == 0 ? ComebackReport() : ScheduleReport();
    const ParallelOptions options{static_cast<int>(2 + random() % 3),
                                  static_cast<std::size_t>(1 + random() % 80)};
    SCOPED_TRACE("round " + std::to_string(round) + ": " + Escaped(bytes));
    ExpectSame(RunRows(report, bytes, kNoFailure, &options),
               RunRows(report, bytes, kNoFailure, nullptr));
    if (::testing::Test::HasFailure()) break;  // one input is enough to see the fault
  }
}

// Reads that fail from some byte on: the data ends there for one reader, and
// the fast path ends it at the same byte, whichever chunk met it first, and
// tells the same failure.
TEST(ParallelRows, FailedReadEndsTheDataWhereOneReaderEndsIt) {
  SetArithmeticMode();
  const std::string log = Games(0, 20);
  const std::size_t line = GameLogLine(Game(0)).size();
  for (const std::uint64_t fail_from :
       {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{line}, std::uint64_t{3 * line + 17},
        std::uint64_t{log.size() / 2}, std::uint64_t{log.size() - 1}, std::uint64_t{log.size()},
        std::uint64_t{log.size() + 1}}) {
    for (const Report* report : {&ComebackReport(), &ScheduleReport()}) {
      const Output expected = RunRows(*report, log, fail_from, nullptr);
      EXPECT_EQ(expected.read_failure,
                fail_from <= log.size() ? testing::kInjectedReadFailure : std::string());
      for (const std::size_t chunk : {64, 1000}) {
        SCOPED_TRACE("fail from " + std::to_string(fail_from) + ", chunk " + std::to_string(chunk));
        const ParallelOptions options{4, chunk};
        ExpectSame(RunRows(*report, log, fail_from, &options), expected);
      }
    }
  }
}

// A game log of a run over several; `fail_from` as for FailingFrom, and
// `in_one_pass` for one that the pool passes over (a pipe, an archive
// member): the test reads it in one pass between the others.
struct LogOfRun {
  std::string bytes;
  std::uint64_t fail_from = kNoFailure;
  bool in_one_pass = false;
};

// A file whose reads are counted once it is released: the pool must never
// read a game log after handing back its rows (the run closes it then).
class ReleasedFile : public ReadableFile {
 public:
  ReleasedFile(const std::string& bytes, std::uint64_t fail_from) : file_(bytes, fail_from) {}
  std::int64_t read_at(std::uint64_t offset, char* buffer, std::size_t size,
                       std::string& reason) override {
    if (released) ++reads_after_release;
    return file_.read_at(offset, buffer, size, reason);
  }
  std::atomic<bool> released{false};
  std::atomic<int> reads_after_release{0};

 private:
  FailingFrom file_;
};

// Each game log's output, read alone in one pass, or all of them through one
// pool (`options` given), into one writer, with `asked` the game logs whose
// rows are asked for (the others are passed over).
std::vector<Output> RunLogs(const Report& report, const std::vector<LogOfRun>& logs,
                            const std::vector<std::size_t>& asked, const ParallelOptions* options) {
  std::vector<std::unique_ptr<ReleasedFile>> files;
  std::vector<ReadableFile*> for_pool;
  for (const LogOfRun& log : logs) {
    files.push_back(std::make_unique<ReleasedFile>(log.bytes, log.fail_from));
    for_pool.push_back(log.in_one_pass ? nullptr : files.back().get());
  }
  std::vector<Output> outputs;
  std::unique_ptr<ParallelReading> pool;
  if (options != nullptr) pool = std::make_unique<ParallelReading>(report, for_pool, *options, /*keep_notices=*/true);
  for (const std::size_t i : asked) {
    if (options == nullptr || logs[i].in_one_pass) {
      outputs.push_back(RunRows(report, logs[i].bytes, logs[i].fail_from, nullptr));
    } else {
      auto sink = std::make_shared<testing::SinkLog>();
      CsvRowWriter writer(4096);
      EXPECT_TRUE(writer.open(std::make_unique<testing::MemorySink>(sink)));
      testing::RecordingNotices notices;
      std::string read_failure;
      const ReportCounts counts = pool->rows(i, writer, notices, read_failure);
      EXPECT_TRUE(writer.close());
      outputs.push_back({sink->bytes, notices.texts, counts, read_failure});
    }
    files[i]->released = true;
  }
  pool.reset();
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(files[i]->reads_after_release, 0) << "game log " << i << " read after its rows";
  }
  return outputs;
}

// One pool for many game logs: every game log gives the rows, notices and
// counts of one reader over it alone, whether the pool read ahead into it
// while an earlier one was merged, passed over it (one read in one pass, or
// one not asked for), or met a failed read in it.
TEST(ParallelReading, SeveralGameLogsShareOnePool) {
  SetArithmeticMode();
  std::vector<LogOfRun> logs;
  for (const OddLog& odd : OddLogs()) logs.push_back({odd.bytes});
  logs.push_back({Games(0, 20), GameLogLine(Game(0)).size() * 3 + 17});  // fails part way
  logs.push_back({Games(0, 20), 0});                                     // fails at once
  logs[2].in_one_pass = true;
  logs[7].in_one_pass = true;
  logs.push_back({Games(30, 40)});
  std::vector<std::size_t> every;
  for (std::size_t i = 0; i < logs.size(); ++i) every.push_back(i);
  std::vector<std::size_t> some = every;  // the second and the one before last passed over
  some.erase(some.begin() + 1);
  some.erase(some.end() - 2);
  for (const Report* report : {&ComebackReport(), &ScheduleReport()}) {
    for (const std::vector<std::size_t>& asked : {every, some}) {
      const std::vector<Output> expected = RunLogs(*report, logs, asked, nullptr);
      for (const std::size_t chunk : {64, 1000, 1 << 17}) {
        for (const int threads : {1, 2, 5}) {
          SCOPED_TRACE(std::string(NameOf(*report)) + ", " + std::to_string(asked.size()) +
                       " game logs, chunk " + std::to_string(chunk) + ", threads " +
                       std::to_string(threads));
          const ParallelOptions options{threads, chunk};
          const std::vector<Output> got = RunLogs(*report, logs, asked, &options);
          ASSERT_EQ(got.size(), expected.size());
          for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE("game log " + std::to_string(asked[i]));
            ExpectSame(got[i], expected[i]);
          }
        }
      }
    }
  }
}

TEST(ReadingThreads, NeverMoreThanTheProcessors) {
  struct Case {
    int asked;
    unsigned processors;
    int threads;
  };
  const Case cases[] = {
      {8, 15, 8}, {8, 2, 2},    {8, 1, 1},  // as many as asked for, up to the processors
      {1, 15, 1}, {16, 15, 15},             // --threads 1, and more than there are
      {4, 0, 1},                            // processors not known: one pass
      {0, 4, 1},                            // at least one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadingThreads(c.asked, c.processors), c.threads)
        << c.asked << " asked for on " << c.processors << " processors";
  }
}

// All records of `bytes` read with blocks of `block`, with and without a
// mask, and the position after each.
struct Records {
  std::vector<GameLogRecord> records;
  std::vector<std::uint64_t> ends;
};
Records ReadAll(const std::string& bytes, std::size_t block, const FieldMask* mask) {
  GameLogReader reader(block);
  (void)reader.open(testing::MakeMemoryFile(bytes));
  Records out;
  while (!reader.at_end()) {
    out.records.emplace_back();
    if (mask != nullptr) {
      reader.read_record(out.records.back(), *mask);
    } else {
      reader.read_record(out.records.back());
    }
    out.ends.push_back(reader.position());
  }
  return out;
}

TEST(GameLogReaderMask, SkippedItemsAreLeftEmptyAndCutOnesKeepTheirFirstBytes) {
  FieldMask mask = {1, 4, 10, 11, 20, 161};
  // Of these only the first bytes are kept: items longer than that (quoted
  // ones with line ends and Ctrl-Z among them) are cut, shorter ones whole.
  mask.add_first_bytes(9, 3).add_first_bytes(30, 1).add_first_bytes(4, 2);
  EXPECT_EQ(mask.count(), 8);
  EXPECT_EQ(mask.kept_bytes(1), FieldMask::kWhole);
  EXPECT_EQ(mask.kept_bytes(4), 2u);
  for (const OddLog& log : OddLogs()) {
    for (const std::size_t block : {1, 2, 3, 128}) {
      SCOPED_TRACE(std::string(log.name) + ", block " + std::to_string(block));
      const Records full = ReadAll(log.bytes, block, nullptr);
      const Records masked = ReadAll(log.bytes, block, &mask);
      ASSERT_EQ(masked.records.size(), full.records.size());
      EXPECT_EQ(masked.ends, full.ends);
      for (std::size_t r = 0; r < full.records.size(); ++r) {
        for (int n = 1; n <= GameLogRecord::kFieldCount; ++n) {
          const std::string& whole = full.records[r].field(n);
          EXPECT_EQ(masked.records[r].field(n), whole.substr(0, mask.kept_bytes(n)))
              << "record " << r + 1 << ", field " << n;
        }
      }
    }
  }
}

// The reports read every record into one record: the fields left out are
// never written, so they stay empty from record to record, while those kept
// are each record's own. A field kept by another mask keeps its text.
TEST(GameLogReaderMask, OneRecordForEveryRecordKeepsTheFieldsLeftOutEmpty) {
  const FieldMask mask = {1, 4, 10, 11, 20, 161};
  for (const OddLog& log : OddLogs()) {
    for (const std::size_t block : {1, 3, 128}) {
      SCOPED_TRACE(std::string(log.name) + ", block " + std::to_string(block));
      const Records fresh = ReadAll(log.bytes, block, &mask);
      GameLogReader reader(block);
      (void)reader.open(testing::MakeMemoryFile(log.bytes));
      GameLogRecord record;
      for (std::size_t r = 0; !reader.at_end(); ++r) {
        reader.read_record(record, mask);
        ASSERT_LT(r, fresh.records.size());
        EXPECT_EQ(record.fields, fresh.records[r].fields) << "record " << r + 1;
      }
    }
  }
  GameLogReader reader(64);
  (void)reader.open(testing::MakeMemoryFile(Games(0, 2)));
  GameLogRecord record;
  reader.read_record(record, FieldMask{2, 3});
  const std::string second = record.field(2);
  reader.read_record(record, FieldMask{3});
  EXPECT_EQ(record.field(2), second);
  EXPECT_EQ(record.field(3), "u3");
}

// The invariant of the fast path: a reader opened at any record boundary
// reads on exactly as the reader that got there; and stop_at ends the
// records at the first boundary at or after the limit.
TEST(GameLogReaderStop, FreshReaderAtABoundaryReadsOnAndStopEndsAtTheNextBoundary) {
  for (const OddLog& log : OddLogs()) {
    SCOPED_TRACE(log.name);
    const Records full = ReadAll(log.bytes, 7, nullptr);
    for (std::size_t b = 0; b < full.ends.size(); ++b) {
      const std::uint64_t start = full.ends[b];
      const Records rest = ReadAll(log.bytes.substr(start), 5, nullptr);
      ASSERT_EQ(rest.records.size(), full.records.size() - b - 1) << "from " << start;
      for (std::size_t r = 0; r < rest.records.size(); ++r) {
        EXPECT_EQ(rest.records[r].fields, full.records[b + 1 + r].fields);
      }
    }
    for (std::size_t b = 0; b < full.ends.size(); ++b) {
      // On the boundary, or just past the one before it.
      const std::uint64_t limit = b % 2 == 0 ? full.ends[b] : full.ends[b - 1] + 1;
      GameLogReader reader(3);
      (void)reader.open(testing::MakeMemoryFile(log.bytes));
      reader.stop_at(limit);
      std::size_t read = 0;
      while (!reader.at_end()) {
        (void)reader.read_record();
        ++read;
      }
      EXPECT_EQ(read, b + 1) << "limit " << limit;
      EXPECT_EQ(reader.position(), full.ends[b]);
    }
  }
}

}  // namespace
}  // namespace quillbox
