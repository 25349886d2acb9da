// Fuzz target: arbitrary bytes as a game log, through the reader alone and
// through both report runs, checking what must hold for every input. The
// first input byte picks the reader's block size (1 to 256) so that items,
// quotes and line ends fall on every kind of block edge; the rest is the
// game log. A violated check prints what failed and traps.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "byte_classes.h"
#include "comeback_report.h"
#include "csv_row_writer.h"
#include "file_io.h"
#include "game_log_reader.h"
#include "notice_sink.h"
#include "report.h"
#include "schedule_report.h"

#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      __builtin_trap();                                                                  \
    }                                                                                    \
  } while (0)

namespace {

// The command-line tool's block size.
constexpr std::size_t kWholeBlockSize = 1 << 16;

using quillbox::CsvRowWriter;
using quillbox::FieldMask;
using quillbox::GameLogReader;
using quillbox::GameLogRecord;

// A game log in memory that checks how it is read: every fetch starts where
// the previous one stopped (the reader never rewinds or skips), and nothing
// is fetched again once a fetch has delivered no byte. From `fail_at` on,
// every read fails, as a lost device would.
class CheckedSource : public quillbox::ReadableFile {
 public:
  CheckedSource(std::string_view bytes, std::uint64_t fail_at, int* fetches)
      : bytes_(bytes), fail_at_(fail_at), fetches_(fetches) {}

  std::int64_t read_at(std::uint64_t offset, char* buffer, std::size_t size,
                       std::string& reason) override {
    ++*fetches_;
    FUZZ_CHECK(!ended_);
    FUZZ_CHECK(offset == next_offset_);
    FUZZ_CHECK(size > 0);
    if (offset + size > fail_at_) {
      ended_ = true;
      reason = "Injected read failure.";
      return -1;
    }
    if (offset >= bytes_.size()) {
      ended_ = true;
      return 0;
    }
    const std::size_t count = std::min<std::size_t>(size, bytes_.size() - offset);
    bytes_.copy(buffer, count, offset);
    next_offset_ = offset + count;
    return static_cast<std::int64_t>(count);
  }

 private:
  std::string_view bytes_;
  std::uint64_t fail_at_;
  int* fetches_;
  std::uint64_t next_offset_ = 0;
  bool ended_ = false;
};

// A report file in memory that keeps each hand-over apart, so the rows can
// be counted from what was written without reading the unescaped values
// back. Room for `capacity` bytes; a write beyond it is cut short, then
// refused, as on a full disk.
struct SinkRecord {
  std::string bytes;
  std::vector<std::string> hand_overs;
  std::size_t capacity = SIZE_MAX;
  bool finished = false;
};

class RecordingSink : public quillbox::WritableFile {
 public:
  explicit RecordingSink(SinkRecord* record) : record_(record) {}

  std::int64_t write(const char* data, std::size_t size, std::string& reason) override {
    FUZZ_CHECK(!record_->finished);
    FUZZ_CHECK(size > 0);
    record_->hand_overs.emplace_back(data, size);
    const std::size_t room = record_->capacity - std::min(record_->capacity, record_->bytes.size());
    if (room == 0) {
      reason = "No space left (injected).";
      return -1;
    }
    const std::size_t took = std::min(room, size);
    record_->bytes.append(data, took);
    return static_cast<std::int64_t>(took);
  }

  bool finish(std::string&) override {
    FUZZ_CHECK(!record_->finished);
    record_->finished = true;
    return true;
  }

 private:
  SinkRecord* record_;
};

class CountingNotices : public quillbox::NoticeSink {
 public:
  void ShowNotice(const std::string&) override { ++count; }
  int count = 0;
};

struct ReadResult {
  std::vector<GameLogRecord> records;
  std::vector<std::uint64_t> starts;  // the read position before each record
  int fetches = 0;
};

// Reads `log` record by record to its end (or to the first record boundary
// at or after `stop`), keeping the `wanted` fields, and checks the reader's
// promises: every record moves the read position on (so every reading
// ends), items are made of the log's own bytes and never more of them than
// the log holds, the fetches follow each other, and the end is final.
ReadResult ReadAll(std::string_view log, std::size_t block_size, std::uint64_t fail_at,
                   const FieldMask& wanted = FieldMask(), std::uint64_t stop = UINT64_MAX,
                   quillbox::ItemScan scan = quillbox::ItemScan::kBulk) {
  ReadResult result;
  GameLogReader reader(block_size, scan);
  const bool opened = reader.open(std::make_unique<CheckedSource>(log, fail_at, &result.fetches));
  FUZZ_CHECK(opened || fail_at < block_size);
  if (stop != UINT64_MAX) reader.stop_at(stop);
  std::size_t item_bytes = 0;
  while (!reader.at_end()) {
    const std::uint64_t start = reader.position();
    FUZZ_CHECK(start < log.size());  // a byte to read is there
    FUZZ_CHECK(result.starts.empty() || start > result.starts.back());
    result.starts.push_back(start);
    GameLogRecord record;
    reader.read_record(record, wanted);
    FUZZ_CHECK(reader.position() > start);
    FUZZ_CHECK(reader.position() <= log.size());
    for (int n = 1; n <= GameLogRecord::kFieldCount; ++n) {
      item_bytes += record.field(n).size();
      if (!wanted.wants(n)) FUZZ_CHECK(record.field(n).empty());
    }
    FUZZ_CHECK(item_bytes <= log.size());
    result.records.push_back(std::move(record));
  }
  // A fetch per block, one that finds the end, and no more.
  FUZZ_CHECK(static_cast<std::size_t>(result.fetches) <= log.size() / block_size + 2);
  if (stop != UINT64_MAX) return result;  // the data goes on past a stop
  // The end is final: nothing more is read, and it keeps answering true.
  const std::uint64_t end = reader.position();
  FUZZ_CHECK(reader.read_field().empty());
  FUZZ_CHECK(reader.at_end());
  FUZZ_CHECK(reader.position() == end);
  reader.close();
  FUZZ_CHECK(reader.at_end());
  FUZZ_CHECK(reader.read_field().empty());
  return result;
}

// Every record is the next 161 items: the same log read item by item hands
// over, between one record's start and the next one's, exactly 161 items,
// each the record's field in order; the last record may meet the end of the
// data sooner, and its fields after that are empty.
void CheckRecordsAreTheNextItems(std::string_view log, std::size_t block_size,
                                 const ReadResult& read) {
  int fetches = 0;
  GameLogReader items(block_size);
  (void)items.open(std::make_unique<CheckedSource>(log, UINT64_MAX, &fetches));
  for (std::size_t r = 0; r < read.records.size(); ++r) {
    const GameLogRecord& record = read.records[r];
    const bool last = r + 1 == read.records.size();
    const std::uint64_t next_start = last ? UINT64_MAX : read.starts[r + 1];
    FUZZ_CHECK(items.position() == read.starts[r]);
    int handed_over = 0;
    while (!items.at_end() && items.position() < next_start) {
      const std::string item = items.read_field();
      FUZZ_CHECK(handed_over < GameLogRecord::kFieldCount);
      ++handed_over;
      FUZZ_CHECK(item == record.field(handed_over));
    }
    if (!last) FUZZ_CHECK(handed_over == GameLogRecord::kFieldCount);
    for (int n = handed_over + 1; n <= GameLogRecord::kFieldCount; ++n)
      FUZZ_CHECK(record.field(n).empty());
  }
  FUZZ_CHECK(items.at_end());
}

bool SameRecords(const std::vector<GameLogRecord>& a, const std::vector<GameLogRecord>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].fields != b[i].fields) return false;
  }
  return true;
}

// Rows of an unbuffered writer's output, from its hand-overs. A value is
// handed over either whole (one piece that begins and ends with a double
// quote) or as a lone quote, the text when it is not empty, and a quote; a
// separator is "," and a row ends with "\r\n". Since nothing but a separator
// or a row end follows a value, the next piece tells which form it was.
// Checks the row syntax (value, then separator and value, ..., then the row
// end) and that the hand-overs make up the bytes. Returns each row's values.
std::vector<std::vector<std::string>> RowsOf(const SinkRecord& sink) {
  const std::vector<std::string>& pieces = sink.hand_overs;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  bool want_value = true;  // at a row's start or right after a separator
  std::string joined;
  for (const std::string& piece : pieces) joined += piece;
  FUZZ_CHECK(joined == sink.bytes);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string& piece = pieces[i];
    if (want_value) {
      if (piece == "\"") {
        // Split: the text (when a quote follows it) and the closing quote.
        std::string text;
        if (i + 2 < pieces.size() && pieces[i + 2] == "\"") {
          text = pieces[i + 1];
          i += 2;
        } else {
          FUZZ_CHECK(i + 1 < pieces.size() && pieces[i + 1] == "\"");
          i += 1;
        }
        row.push_back(std::move(text));
      } else {
        FUZZ_CHECK(piece.size() >= 2 && piece.front() == '"' && piece.back() == '"');
        row.push_back(piece.substr(1, piece.size() - 2));
      }
      want_value = false;
    } else if (piece == ",") {
      want_value = true;
    } else {
      FUZZ_CHECK(piece == "\r\n");
      rows.push_back(std::move(row));
      row.clear();
      want_value = true;
    }
  }
  FUZZ_CHECK(row.empty() && want_value);  // the last row was ended
  return rows;
}

struct RunResult {
  SinkRecord sink;
  int notices = 0;
  bool writer_failed = false;
  quillbox::ReportCounts counts;
};

// Header and rows of one report over `log` into a writer with `buffer_size`
// (0: unbuffered) and a sink with room for `capacity` bytes. The rows end
// only when the reader is at its end.
RunResult RunReport(const quillbox::Report& report, std::string_view log, std::size_t block_size,
                    std::size_t buffer_size, std::size_t capacity) {
  RunResult result;
  result.sink.capacity = capacity;
  int fetches = 0;
  GameLogReader reader(block_size);
  (void)reader.open(std::make_unique<CheckedSource>(log, UINT64_MAX, &fetches));
  CsvRowWriter writer(buffer_size);
  FUZZ_CHECK(writer.open(std::make_unique<RecordingSink>(&result.sink)));
  CountingNotices notices;
  quillbox::WriteReportHeader(report, writer);
  result.counts = quillbox::ReadReportRows(report, reader, writer, notices);
  FUZZ_CHECK(reader.at_end());
  reader.close();
  (void)writer.close();
  FUZZ_CHECK(result.sink.finished);
  result.writer_failed = writer.failed();
  result.notices = notices.count;
  return result;
}

void CheckComeback(std::string_view log, std::size_t block_size, std::size_t records) {
  const RunResult plain = RunReport(quillbox::ComebackReport(), log, block_size, 0, SIZE_MAX);
  FUZZ_CHECK(!plain.writer_failed);
  const auto rows = RowsOf(plain.sink);
  FUZZ_CHECK(!rows.empty());  // the header row
  std::int32_t comebacks = 0;
  for (const auto& row : rows) {
    FUZZ_CHECK(row.size() == 10);
    if (&row != &rows.front()) {
      FUZZ_CHECK(row[9] == "Y" || row[9] == "N");
      if (row[9] == "Y") ++comebacks;
    }
  }
  FUZZ_CHECK(rows.size() - 1 <= records);
  // One row per counted game, and every "Y" row a comeback.
  FUZZ_CHECK(plain.counts.down_by_six == static_cast<std::int32_t>(rows.size() - 1));
  FUZZ_CHECK(plain.counts.comebacks == comebacks);
  FUZZ_CHECK(plain.counts.records == static_cast<std::int64_t>(records));
  // At most one line-score check per examined game.
  FUZZ_CHECK(static_cast<std::size_t>(plain.notices) <= records);
  const std::string closing = quillbox::ComebackClosingText(plain.counts);
  FUZZ_CHECK(closing.find(" Percent") != std::string::npos);

  // The buffered fast path writes the same bytes.
  const RunResult buffered =
      RunReport(quillbox::ComebackReport(), log, block_size, 65536, SIZE_MAX);
  FUZZ_CHECK(!buffered.writer_failed);
  FUZZ_CHECK(buffered.sink.bytes == plain.sink.bytes);
  FUZZ_CHECK(buffered.notices == plain.notices);

  // A disk that fills half way: the run still ends, the failure is known,
  // and what reached the file is the start of the full report.
  const std::size_t room = plain.sink.bytes.size() / 2;
  const RunResult full = RunReport(quillbox::ComebackReport(), log, block_size, 0, room);
  FUZZ_CHECK(full.writer_failed);
  FUZZ_CHECK(full.sink.bytes == plain.sink.bytes.substr(0, room));
}

void CheckSchedule(std::string_view log, std::size_t block_size, std::size_t records) {
  const RunResult plain = RunReport(quillbox::ScheduleReport(), log, block_size, 0, SIZE_MAX);
  FUZZ_CHECK(!plain.writer_failed);
  const auto rows = RowsOf(plain.sink);
  FUZZ_CHECK(!rows.empty());
  for (const auto& row : rows) FUZZ_CHECK(row.size() == 49);
  FUZZ_CHECK(rows.size() - 1 <= records);
  // A progress notice for each of the first nine records, and no other.
  FUZZ_CHECK(static_cast<std::size_t>(plain.notices) == std::min<std::size_t>(records, 9));

  const RunResult buffered =
      RunReport(quillbox::ScheduleReport(), log, block_size, 65536, SIZE_MAX);
  FUZZ_CHECK(!buffered.writer_failed);
  FUZZ_CHECK(buffered.sink.bytes == plain.sink.bytes);
  FUZZ_CHECK(buffered.notices == plain.notices);

  const std::size_t room = plain.sink.bytes.size() / 2;
  const RunResult full = RunReport(quillbox::ScheduleReport(), log, block_size, 0, room);
  FUZZ_CHECK(full.writer_failed);
  FUZZ_CHECK(full.sink.bytes == plain.sink.bytes.substr(0, room));
}

// The bulk scans (marks from this processor's classifier, and from the
// portable one) read exactly what the rules read byte by byte: the same
// records, starting at the same positions, with every field and with fields
// left out, at this block size and at the programs' and the tool's. And
// every classifier here marks the log's bytes as the portable one does.
void CheckBulkScans(std::string_view log, std::size_t block_size, const FieldMask& some) {
  using quillbox::ItemScan;
  // Few fields and long runs left out between them, as the reports read.
  FieldMask sparse(std::initializer_list<int>{});
  for (int n = 1; n <= GameLogRecord::kFieldCount; ++n) {
    if ((n * 7 + static_cast<int>(block_size)) % 23 == 0) sparse.add(n);
  }
  for (const std::size_t size : {block_size, GameLogReader::kDefaultBlockSize, kWholeBlockSize}) {
    for (const FieldMask& wanted : {FieldMask(), some, sparse}) {
      const ReadResult rules =
          ReadAll(log, size, UINT64_MAX, wanted, UINT64_MAX, ItemScan::kByteRules);
      for (const ItemScan scan : {ItemScan::kBulk, ItemScan::kBulkPortable}) {
        const ReadResult bulk = ReadAll(log, size, UINT64_MAX, wanted, UINT64_MAX, scan);
        FUZZ_CHECK(bulk.starts == rules.starts);
        FUZZ_CHECK(SameRecords(bulk.records, rules.records));
      }
    }
  }
  const std::size_t words = (log.size() + 63) / 64;
  std::string padded(log);
  padded.resize(words * 64, '\0');
  std::vector<quillbox::ByteMasks> expected(words);
  quillbox::ClassifyBytesPortable(padded.data(), words, expected.data());
  for (const quillbox::NamedClassifier& classifier : quillbox::ByteClassifiersHere()) {
    std::vector<quillbox::ByteMasks> masks(words);
    classifier.classify(padded.data(), words, masks.data());
    FUZZ_CHECK(masks == expected);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t block_size = static_cast<std::size_t>(data[0]) + 1;
  const std::string_view log(reinterpret_cast<const char*>(data) + 1, size - 1);

  const ReadResult read = ReadAll(log, block_size, UINT64_MAX);
  CheckRecordsAreTheNextItems(log, block_size, read);
  // Block edges never change what is read: the programs' blocks, and the
  // command-line tool's, which hold any of these inputs whole.
  if (block_size != GameLogReader::kDefaultBlockSize) {
    FUZZ_CHECK(SameRecords(read.records,
                           ReadAll(log, GameLogReader::kDefaultBlockSize, UINT64_MAX).records));
  }
  FUZZ_CHECK(SameRecords(read.records, ReadAll(log, kWholeBlockSize, UINT64_MAX).records));
  // Fields left out are read by the same rules: the kept ones, the record
  // boundaries and the end are those of a full reading.
  FieldMask some(std::initializer_list<int>{});
  for (int n = 1; n <= GameLogRecord::kFieldCount; ++n) {
    if ((n * 37 + data[0]) % 5 < 2) some.add(n);
  }
  CheckBulkScans(log, block_size, some);
  const ReadResult masked = ReadAll(log, block_size, UINT64_MAX, some);
  FUZZ_CHECK(masked.starts == read.starts);
  for (std::size_t i = 0; i < masked.records.size(); ++i) {
    for (int n = 1; n <= GameLogRecord::kFieldCount; ++n) {
      if (some.wants(n)) FUZZ_CHECK(masked.records[i].field(n) == read.records[i].field(n));
    }
  }
  // A stop: exactly the records that start before it.
  const std::uint64_t stop = log.size() / 2;
  const ReadResult stopped = ReadAll(log, block_size, UINT64_MAX, FieldMask(), stop);
  std::size_t before_stop = 0;
  while (before_stop < read.starts.size() && read.starts[before_stop] < stop) ++before_stop;
  FUZZ_CHECK(stopped.records.size() == before_stop);
  FUZZ_CHECK(SameRecords(stopped.records, {read.records.begin(),
                                           read.records.begin() + static_cast<long>(before_stop)}));
  // A reader that starts at a record boundary reads on as the one that got
  // there.
  if (!read.records.empty()) {
    const std::size_t k = read.records.size() / 2;
    const ReadResult rest = ReadAll(log.substr(read.starts[k]), block_size, UINT64_MAX);
    FUZZ_CHECK(SameRecords(rest.records,
                           {read.records.begin() + static_cast<long>(k), read.records.end()}));
  }
  // A device lost half way: the reading still ends, and every record but
  // the one that the failure cut short is the record the whole log gives.
  const ReadResult cut = ReadAll(log, block_size, log.size() / 2);
  FUZZ_CHECK(cut.records.size() <= read.records.size());
  for (std::size_t i = 0; i + 1 < cut.records.size(); ++i) {
    FUZZ_CHECK(cut.records[i].fields == read.records[i].fields);
  }

  CheckComeback(log, block_size, read.records.size());
  CheckSchedule(log, block_size, read.records.size());
  return 0;
}
