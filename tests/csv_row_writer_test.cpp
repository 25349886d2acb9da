// CsvRowWriter: the report bytes exactly, when they are handed over (each
// operation at once, or gathered in buffered mode), what a failed or
// cut-short write leaves, and which report files are refused untouched.
#include "csv_row_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fakes/memory_file.h"
#include "game_log_reader.h"
#include "support/file_holder.h"
#include "support/platform_support.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using namespace std::string_literals;
using testing::FileHolder;
using testing::MemorySink;
using testing::SinkLog;
using testing::TempDir;

using Rows = std::vector<std::vector<std::string>>;

// Buffer sizes that every byte test runs with: 0 is the unbuffered default.
constexpr std::size_t kBufferSizes[] = {0, 1, 3, 16, 65536};

std::string ModeName(std::size_t buffer_size) {
  return buffer_size == 0 ? "unbuffered" : "buffer of " + std::to_string(buffer_size);
}

// How a test hands its rows to the writer: both give the same bytes, and
// the same write failures, in every mode.
enum class RowCalls {
  kValueByValue,  // value, then separator and value for each further value, then the row end
  kWholeRows,     // write_row, which the buffered writer forms in place
};
constexpr RowCalls kRowCalls[] = {RowCalls::kValueByValue, RowCalls::kWholeRows};

std::string CallsName(RowCalls calls) {
  return calls == RowCalls::kValueByValue ? "value by value" : "whole rows";
}

void WriteRows(CsvRowWriter& writer, const Rows& rows, RowCalls calls = RowCalls::kValueByValue) {
  for (const auto& row : rows) {
    if (calls == RowCalls::kWholeRows) {
      const std::vector<std::string_view> values(row.begin(), row.end());
      writer.write_row(values);
      continue;
    }
    for (std::size_t k = 0; k < row.size(); ++k) {
      if (k > 0) writer.write_separator();
      writer.write_value(row[k]);
    }
    writer.end_row();
  }
}

// A writer over a fresh memory sink; `log` sees what the sink took.
std::unique_ptr<CsvRowWriter> WriterToMemory(std::size_t buffer_size,
                                             std::shared_ptr<SinkLog>& log) {
  log = std::make_shared<SinkLog>();
  auto writer = std::make_unique<CsvRowWriter>(buffer_size);
  EXPECT_TRUE(writer->open(std::make_unique<MemorySink>(log)));
  return writer;
}

std::string Concatenated(const std::vector<std::string>& parts) {
  std::string all;
  for (const auto& part : parts) all += part;
  return all;
}

bool IsValueOf(const Rows& rows, const std::string& text) {
  for (const auto& row : rows) {
    for (const auto& value : row) {
      if (value == text) return true;
    }
  }
  return false;
}

// Rows formatted by one writer and handed on whole by another reach the file
// exactly as the first would have written them, in every mode and between
// rows written value by value.
TEST(CsvRowWriterBytes, FormedRowsPassUnchanged) {
  const Rows before = {{"Date of Game", "VTm"}};
  const Rows formed = {{"07/04/2019", "\"ABC\""}, {"", ",\r\n"}};
  const Rows after = {{"last"}};
  for (std::size_t buffer_size : kBufferSizes) {
    SCOPED_TRACE(ModeName(buffer_size));
    std::shared_ptr<SinkLog> formed_log;
    auto former = WriterToMemory(0, formed_log);
    WriteRows(*former, formed);
    ASSERT_TRUE(former->close());

    std::shared_ptr<SinkLog> log;
    auto writer = WriterToMemory(buffer_size, log);
    WriteRows(*writer, before);
    writer->write_rows(formed_log->bytes);
    writer->write_rows("");
    WriteRows(*writer, after);
    ASSERT_TRUE(writer->close());
    EXPECT_EQ(log->bytes,
              "\"Date of Game\",\"VTm\"\r\n"
              "\"07/04/2019\",\"\"ABC\"\"\r\n"
              "\"\",\",\r\n\"\r\n"
              "\"last\"\r\n");
  }
}

struct BytesCase {
  const char* name;
  Rows rows;
  std::string bytes;
};

TEST(CsvRowWriterBytes, ValuesAreQuotedAndNothingInsideIsChanged) {
  const std::string long_value = std::string(70000, 'v') + "\"\r\n," + std::string(100, 'w');
  const std::vector<BytesCase> cases = {
      {"the header example",
       {{"Date of Game", "VTm", "", "\"Park\""}},
       "\"Date of Game\",\"VTm\",\"\",\"\"Park\"\"\r\n"},
      {"a row of one value", {{"alpha"}}, "\"alpha\"\r\n"},
      {"an empty value", {{""}}, "\"\"\r\n"},
      {"two empty values", {{"", ""}}, "\"\",\"\"\r\n"},
      {"a comma inside", {{"a,b", "c"}}, "\"a,b\",\"c\"\r\n"},
      {"a line end inside", {{"a\r\nb"}}, "\"a\r\nb\"\r\n"},
      {"a value wrapped in quotes", {{"\"VTm\""}}, "\"\"VTm\"\"\r\n"},
      {"a single quote", {{"\""}}, "\"\"\"\r\n"},
      {"zero, control and high bytes", {{"\0\x1a\xff"s}}, "\"\0\x1a\xff\"\r\n"s},
      {"two rows", {{"a", "b"}, {"c"}}, "\"a\",\"b\"\r\n\"c\"\r\n"},
      {"a value longer than any buffer", {{long_value}}, "\"" + long_value + "\"\r\n"},
      {"no rows at all", {}, ""},
  };
  for (const BytesCase& c : cases) {
    for (std::size_t buffer_size : kBufferSizes) {
      for (RowCalls calls : kRowCalls) {
        SCOPED_TRACE(std::string(c.name) + ", " + ModeName(buffer_size) + ", " + CallsName(calls));
        std::shared_ptr<SinkLog> log;
        auto writer = WriterToMemory(buffer_size, log);
        WriteRows(*writer, c.rows, calls);
        EXPECT_TRUE(writer->close());
        EXPECT_EQ(log->bytes, c.bytes);
        EXPECT_EQ(log->finish_calls, 1);
        EXPECT_FALSE(writer->failed());
      }
    }
  }
}

// A value longer than 64 KiB is not copied beside its quotes (a 1 GB field
// would take twice its size): it goes out as quote, text and quote, still
// before write_value returns.
TEST(CsvRowWriterHandOver, LongValueGoesOutInThreeWritesWithoutACopy) {
  std::shared_ptr<SinkLog> log;
  auto writer = WriterToMemory(0, log);
  const std::string short_value(1 << 16, 's');
  const std::string long_value((1 << 16) + 1, 'l');
  writer->write_value(short_value);
  writer->write_value(long_value);
  EXPECT_EQ(log->hand_overs,
            (std::vector<std::string>{"\"" + short_value + "\"", "\"", long_value, "\""}));
  EXPECT_EQ(log->bytes, "\"" + short_value + "\"\"" + long_value + "\"");
}

TEST(CsvRowWriterHandOver, UnbufferedHandsEachOperationOverBeforeReturning) {
  std::shared_ptr<SinkLog> log;
  auto writer = WriterToMemory(0, log);
  writer->write_value("VTm");
  EXPECT_EQ(log->bytes, "\"VTm\"");
  writer->write_separator();
  EXPECT_EQ(log->bytes, "\"VTm\",");
  writer->write_value("");
  EXPECT_EQ(log->bytes, "\"VTm\",\"\"");
  writer->end_row();
  EXPECT_EQ(log->bytes, "\"VTm\",\"\"\r\n");
  EXPECT_EQ(log->hand_overs, (std::vector<std::string>{"\"VTm\"", ",", "\"\"", "\r\n"}))
      << "one write per operation";
  EXPECT_TRUE(writer->close());
}

TEST(CsvRowWriterHandOver, BufferedGathersUntilFullAndAtClose) {
  const Rows rows = {{"alpha", "beta"}, {"gamma", "", "delta"}, {std::string(40, 'x')}};
  for (std::size_t buffer_size : {std::size_t{4}, std::size_t{10}, std::size_t{1000}})
    for (RowCalls calls : kRowCalls) {
      SCOPED_TRACE(ModeName(buffer_size) + ", " + CallsName(calls));
      std::shared_ptr<SinkLog> plain_log;
      auto plain = WriterToMemory(0, plain_log);
      WriteRows(*plain, rows);
      ASSERT_TRUE(plain->close());

      std::shared_ptr<SinkLog> log;
      auto writer = WriterToMemory(buffer_size, log);
      writer->write_value("ab");
      EXPECT_TRUE(log->hand_overs.empty()) << "four bytes wait while they fit";
      WriteRows(*writer, rows, calls);
      EXPECT_TRUE(writer->close());
      EXPECT_EQ(log->bytes, "\"ab\"" + plain_log->bytes);
      EXPECT_EQ(Concatenated(log->hand_overs), log->bytes);
      for (const std::string& part : log->hand_overs) {
        // Only a value's text too big for the buffer goes out beyond its size.
        if (part.size() > buffer_size) {
          EXPECT_TRUE(IsValueOf(rows, part)) << "hand-over of " << part.size() << ": " << part;
        }
      }
      if (buffer_size == 1000) {
        EXPECT_EQ(log->hand_overs.size(), 1u) << "all of it at close";
      }
    }
}

TEST(CsvRowWriterFailures, FirstFailureIsKeptAndNothingIsWrittenAfterIt) {
  for (std::size_t buffer_size : {std::size_t{0}, std::size_t{3}}) {
    SCOPED_TRACE(ModeName(buffer_size));
    std::shared_ptr<SinkLog> log;
    auto writer = WriterToMemory(buffer_size, log);
    log->capacity = 5;  // the disk fills up in the middle of the first value
    writer->write_value("alpha");
    EXPECT_TRUE(writer->failed()) << "the buffered writer hands over once full, too";
    const std::string first = writer->failure();
    EXPECT_NE(first.find("cut short"), std::string::npos) << first;
    const std::size_t attempts = log->hand_overs.size();
    log->capacity = std::string::npos;  // room again: still nothing more goes out
    writer->write_separator();
    writer->write_value("beta");
    writer->end_row();
    writer->write_rows("\"gamma\"\r\n");
    EXPECT_FALSE(writer->close());
    EXPECT_EQ(log->hand_overs.size(), attempts) << "no write after the first failure";
    EXPECT_EQ(writer->failure(), first);
    EXPECT_EQ(log->bytes, "\"alph");
    EXPECT_EQ(log->finish_calls, 1) << "the file is still ended and released";
  }
}

// Wherever the disk fills, in either mode, the sink holds exactly the
// beginning of the full report that fitted, and the write that failed was
// the last one asked for: nothing after it can leave a hole.
TEST(CsvRowWriterFailures, AnyFullDiskLeavesABeginningOfTheReport) {
  const Rows rows = {{"Date of Game", "VTm", ""},
                     {"20190328", "\"COL\"", std::string(70000, 'p')},
                     {"a,b", "c\r\nd"}};
  std::shared_ptr<SinkLog> full_log;
  auto full = WriterToMemory(0, full_log);
  WriteRows(*full, rows);
  ASSERT_TRUE(full->close());
  const std::string report = full_log->bytes;
  for (std::size_t buffer_size : kBufferSizes) {
    for (std::size_t room : {std::size_t{0}, std::size_t{1}, std::size_t{14}, std::size_t{15},
                             std::size_t{40}, std::size_t{50000}, report.size() - 1})
      for (RowCalls calls : kRowCalls) {
        SCOPED_TRACE(ModeName(buffer_size) + ", room for " + std::to_string(room) + ", " +
                     CallsName(calls));
        std::shared_ptr<SinkLog> log;
        auto writer = WriterToMemory(buffer_size, log);
        log->capacity = room;
        WriteRows(*writer, rows, calls);
        EXPECT_FALSE(writer->close());
        EXPECT_TRUE(log->bytes == report.substr(0, room))
            << log->bytes.size() << " bytes, not the first " << room << " of the report";
        ASSERT_FALSE(log->hand_overs.empty());
        log->hand_overs.pop_back();  // the one that failed or was cut short
        EXPECT_LE(Concatenated(log->hand_overs).size(), room) << "asked again after it failed";
        EXPECT_LE(log->refused_writes, 1);
      }
  }
}

TEST(CsvRowWriterFailures, RefusedWriteKeepsTheSystemsReason) {
  std::shared_ptr<SinkLog> log;
  auto writer = WriterToMemory(0, log);
  log->capacity = 0;
  writer->write_value("a");
  writer->write_separator();
  writer->end_row();
  EXPECT_EQ(log->hand_overs.size(), 1u) << "the refused write is not followed by others";
  EXPECT_EQ(writer->failure(), "Disk full (1)");
  EXPECT_FALSE(writer->close());
}

TEST(CsvRowWriterFailures, FailedFinishMakesCloseFail) {
  std::shared_ptr<SinkLog> log;
  auto writer = WriterToMemory(0, log);
  log->finish_failure = "The network name is no longer available.";
  WriteRows(*writer, {{"a"}});
  EXPECT_FALSE(writer->failed());
  EXPECT_FALSE(writer->close());
  EXPECT_EQ(writer->failure(), "The network name is no longer available.");
  EXPECT_FALSE(writer->is_open());
}

// What a writer that could not be opened must look like: every call harmless.
void ExpectClosedWriter(CsvRowWriter& writer) {
  EXPECT_FALSE(writer.is_open());
  EXPECT_TRUE(writer.failed());
  EXPECT_FALSE(writer.failure().empty());
  WriteRows(writer, {{"a", "b"}, {"c"}});
  EXPECT_FALSE(writer.close());
  EXPECT_FALSE(writer.close());
  writer.write_value("after close");
}

TEST(CsvRowWriterFiles, WritesTheExactBytesAndEmptiesALongerFile) {
  TempDir dir;
  const Rows rows = {{"Date of Game", "VTm"}, {"20190328", "\"COL\""}};
  const std::string expected = "\"Date of Game\",\"VTm\"\r\n\"20190328\",\"\"COL\"\"\r\n";
  for (std::size_t buffer_size : {std::size_t{0}, std::size_t{7}, std::size_t{65536}}) {
    SCOPED_TRACE(ModeName(buffer_size));
    const std::string name = dir.write("report.csv", std::string(5000, 'o') + "\r\n");
    CsvRowWriter writer(buffer_size);
    ASSERT_TRUE(writer.open(name)) << writer.failure();
    EXPECT_EQ(std::filesystem::file_size(name), 0u) << "emptied at open, before any write";
    WriteRows(writer, rows);
    EXPECT_TRUE(writer.close()) << writer.failure();
    EXPECT_EQ(TempDir::read(name), expected);
  }
}

TEST(CsvRowWriterFiles, MissingFileIsCreated) {
  TempDir dir;
  const std::string name = dir.file("new report.csv");
  CsvRowWriter writer;
  ASSERT_TRUE(writer.open(name)) << writer.failure();
  EXPECT_TRUE(std::filesystem::exists(name));
  WriteRows(writer, {{"x"}});
  EXPECT_TRUE(writer.close());
  EXPECT_EQ(TempDir::read(name), "\"x\"\r\n");
}

TEST(CsvRowWriterFiles, UnbufferedBytesAreInTheFileBeforeClose) {
  TempDir dir;
  const std::string name = dir.file("report.csv");
  CsvRowWriter writer;
  ASSERT_TRUE(writer.open(name)) << writer.failure();
  writer.write_value("alpha");
  EXPECT_EQ(std::filesystem::file_size(name), 7u);
  writer.write_separator();
  EXPECT_EQ(std::filesystem::file_size(name), 8u);
  writer.write_value("");
  EXPECT_EQ(std::filesystem::file_size(name), 10u);
  writer.end_row();
  EXPECT_EQ(std::filesystem::file_size(name), 12u);
  EXPECT_TRUE(writer.close());
  EXPECT_EQ(TempDir::read(name), "\"alpha\",\"\"\r\n");
}

TEST(CsvRowWriterFiles, WriterDroppedWithoutCloseStillEndsItsFile) {
  TempDir dir;
  const std::string name = dir.write("report.csv", std::string(300, 'o'));
  {
    CsvRowWriter writer(4096);
    ASSERT_TRUE(writer.open(name)) << writer.failure();
    WriteRows(writer, {{"a", "b"}});
  }
  EXPECT_EQ(TempDir::read(name), "\"a\",\"b\"\r\n") << "buffered bytes handed over";
  CsvRowWriter again;
  EXPECT_TRUE(again.open(name)) << "and the file released: " << again.failure();
}

TEST(CsvRowWriterOpen, FileHeldByAnotherProcessIsLeftUntouched) {
  TempDir dir;
  const std::string old_report = "\"previous\",\"report\"\r\n";
  const std::string name = dir.write("report.csv", old_report);
  FileHolder spreadsheet(name, FileHolder::Mode::kReading);
  ASSERT_TRUE(spreadsheet.holding()) << spreadsheet.answer();
  CsvRowWriter writer;
  EXPECT_FALSE(writer.open(name));
  ExpectClosedWriter(writer);
  spreadsheet.release();
  EXPECT_EQ(TempDir::read(name), old_report);
}

TEST(CsvRowWriterOpen, GameLogOfTheSameRunIsNeverEmptied) {
  TempDir dir;
  const std::string game_log = "\"20190328\",\"0\",\"Thu\"\r\n\"20190329\",\"0\",\"Fri\"\r\n";
  const std::string name = dir.write("GL2019.TXT", game_log);
  GameLogReader reader;
  ASSERT_TRUE(reader.open(name)) << reader.failure();
  CsvRowWriter writer;
  EXPECT_FALSE(writer.open(name));
  ExpectClosedWriter(writer);
  EXPECT_EQ(std::filesystem::file_size(name), game_log.size());
  std::vector<std::string> items;
  while (!reader.at_end()) items.push_back(reader.read_field());
  EXPECT_EQ(items, (std::vector<std::string>{"20190328", "0", "Thu", "20190329", "0", "Fri"}));
  reader.close();
  EXPECT_EQ(TempDir::read(name), game_log);
}

TEST(CsvRowWriterOpen, ReadOnlyFileIsRefusedAndUnchanged) {
  TempDir dir;
  const std::string old_report = "\"keep\"\r\n";
  const std::string name = dir.write("report.csv", old_report);
  namespace fs = std::filesystem;
  fs::permissions(name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  CsvRowWriter writer;
  EXPECT_FALSE(writer.open(name));
  ExpectClosedWriter(writer);
  EXPECT_EQ(TempDir::read(name), old_report);
}

TEST(CsvRowWriterOpen, NamesThatCannotBeAReportAreRefused) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "reports");
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"a file in a missing folder", dir.file("missing/report.csv")},
      {"a folder", dir.file("reports")},
      {"an empty name", ""},
      {"a name with a star", dir.file("report*.csv")},
      {"a name with a question mark", dir.file("report?.csv")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CsvRowWriter writer;
    EXPECT_FALSE(writer.open(c.file));
    ExpectClosedWriter(writer);
  }
  // Nothing was made on the way: only the folder made above is there.
  std::vector<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    entries.push_back(entry.path().filename());
  }
  EXPECT_EQ(entries, std::vector<std::filesystem::path>{"reports"});
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "reports"));
}

// The system takes what fits under the limit and refuses the rest of that
// write: the file holds the beginning of the report up to the limit, and the
// failure is the system's reason for the refusal.
TEST(CsvRowWriterFiles, WritePastTheFileSizeLimitKeepsTheBeginningAndTheReason) {
  TempDir dir;
  const std::string name = dir.file("report.csv");
  // "alpha", and a comma fit into 8 bytes; "beta" finds room for 2 of its 6.
  const std::optional<int> result = testing::RunWithFileSizeLimit(10, [&] {
    CsvRowWriter writer;
    if (!writer.open(name)) return 10;
    WriteRows(writer, {{"alpha", "beta"}, {"gamma"}});
    if (!writer.failed()) return 11;
    if (writer.failure() != std::strerror(EFBIG)) return 12;
    if (writer.close()) return 13;
    return 0;
  });
  if (!result) GTEST_SKIP() << "no file size limit on this platform";
  EXPECT_EQ(*result, 0);
  EXPECT_EQ(TempDir::read(name), "\"alpha\",\"b");
}

}  // namespace
}  // namespace quillbox
