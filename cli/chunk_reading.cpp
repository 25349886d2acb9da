// One stretch of a game log through the reports' own row code, into memory,
// and the search for the line start that a chunk is guessed to begin at.
#include "chunk_reading.h"

#include <array>
#include <memory>
#include <utility>

#include "csv_row_writer.h"
#include "game_log_reader.h"
#include "notice_sink.h"

namespace quillbox {
namespace {

// Blocks of a stretch's reader: a chunk's reader reads on past its stop only
// to the end of the record it is in, so blocks are kept well below a chunk.
constexpr std::size_t kStretchBlockSize = 32 * 1024;
// The buffer of a stretch's writer in front of its memory.
constexpr std::size_t kStretchWriterBuffer = 64 * 1024;
// The search for a line start reads this much at a time.
constexpr std::size_t kScanPiece = 4 * 1024;
// The most bytes of rows and notices that a stretch keeps in memory. A
// stretch that would keep more (a record with a very long item) is left to
// the merge, which reads it again straight into the report: a long item is
// then held by one reader at a time and never copied beside it.
constexpr std::size_t kMostStretchBytes = 8 << 20;

}  // namespace

// What is left of kMostStretchBytes for one stretch.
class StretchRoom {
 public:
  // Takes room for `size` bytes; false, and from then on always false, when
  // there is not enough.
  bool take(std::size_t size) {
    if (exceeded_ || size > left_) {
      exceeded_ = true;
      return false;
    }
    left_ -= size;
    return true;
  }
  bool exceeded() const { return exceeded_; }
  // Takes no more bytes at all.
  void refuse_all() { exceeded_ = true; }

 private:
  std::size_t left_ = kMostStretchBytes;
  bool exceeded_ = false;
};

namespace {

// The shared game log seen from `base` on: offset 0 is byte `base`.
class FileFrom : public ReadableFile {
 public:
  FileFrom(SerialFile& file, std::uint64_t base) : file_(file), base_(base) {}
  std::int64_t read_at(std::uint64_t offset, char* buffer, std::size_t size,
                       std::string& reason) override {
    return file_.read_at(base_ + offset, buffer, size, reason);
  }

 private:
  SerialFile& file_;
  std::uint64_t base_;
};

// Keeps what the writer hands over, while the stretch has room for it.
class MemorySink : public WritableFile {
 public:
  MemorySink(std::string& out, StretchRoom& room) : out_(out), room_(room) {}
  std::int64_t write(const char* data, std::size_t size, std::string& reason) override {
    if (!room_.take(size)) {
      reason = "The stretch is too long to keep.";
      return -1;
    }
    out_.append(data, size);
    return static_cast<std::int64_t>(size);
  }
  bool finish(std::string& /*reason*/) override { return true; }

 private:
  std::string& out_;
  StretchRoom& room_;
};

// Keeps the notices in the order shown, or none of them when the run's
// notices are not shown (so no copy of a field is made for them).
class KeptNotices : public NoticeSink {
 public:
  KeptNotices(std::vector<std::string>& out, bool kept, StretchRoom& room)
      : out_(out), kept_(kept), room_(room) {}
  void ShowNotice(const std::string& text) override {
    if (kept_ && room_.take(text.size())) out_.push_back(text);
  }
  bool ShowsNotices() const override { return kept_; }

 private:
  std::vector<std::string>& out_;
  bool kept_;
  StretchRoom& room_;
};

}  // namespace

std::int64_t SerialFile::read_at(std::uint64_t offset, char* buffer, std::size_t size,
                                 std::string& reason) {
  const std::lock_guard<std::mutex> lock(mutex_);
  return file_.read_at(offset, buffer, size, reason);
}

StretchReader::StretchReader(bool keep_notices)
    : reader_(kStretchBlockSize),
      room_(std::make_unique<StretchRoom>()),
      writer_(kStretchWriterBuffer),
      keep_notices_(keep_notices) {}

StretchReader::~StretchReader() = default;

void StretchReader::read(const Report& report, SerialFile& file, std::uint64_t start,
                         std::uint64_t stop, std::int64_t records_before, Stretch& out) {
  out.rows.clear();
  out.notices.clear();
  *room_ = StretchRoom();
  // Memory takes every write while there is room; past it the writer writes
  // nothing more, and the stretch is marked too long.
  (void)writer_.open(std::make_unique<MemorySink>(out.rows, *room_));
  KeptNotices notices(out.notices, keep_notices_, *room_);
  try {
    read_into(report, file, start, stop, records_before, writer_, notices, out);
  } catch (...) {
    // Out of memory: the writer is closed on what it holds, and nothing of
    // it reaches `out`, which its caller no longer uses.
    room_->refuse_all();
    (void)writer_.close();
    throw;
  }
  (void)writer_.close();
  out.too_long = room_->exceeded();
}

void StretchReader::read_into(const Report& report, SerialFile& file, std::uint64_t start,
                              std::uint64_t stop, std::int64_t records_before, CsvRowWriter& writer,
                              NoticeSink& notices, Stretch& out) {
  out.too_long = false;
  GameLogReader& reader = reader_;
  // A first fetch that fails leaves the reader closed and at its end: the
  // stretch then has no record, and `failed` tells why.
  (void)reader.open(std::make_unique<FileFrom>(file, start));
  reader.stop_at(stop - start);
  out.counts = ReadReportRows(report, reader, writer, notices, records_before);
  out.end = start + reader.position();
  out.ended = out.end < stop;
  out.failed = reader.failed();
  out.failure = reader.failure();
  reader.close();
}

LineStart FindLineStart(SerialFile& file, std::uint64_t from, std::uint64_t to) {
  LineStart result;
  // A line start p needs the CR LF at p - 2 and p - 1.
  const std::uint64_t first = from < 2 ? 2 : from;
  std::uint64_t offset = first - 2;  // the next byte to read
  char before = 0;                   // the byte at offset - 1 once one is read
  std::array<char, kScanPiece> piece;
  while (offset + 1 < to) {
    std::string reason;
    const std::int64_t got = file.read_at(offset, piece.data(), piece.size(), reason);
    if (got <= 0) {
      result.past_end = got == 0 && offset == first - 2;
      return result;
    }
    for (std::int64_t i = 0; i < got; ++i) {
      const char byte = piece[static_cast<std::size_t>(i)];
      const std::uint64_t at = offset + static_cast<std::uint64_t>(i);
      if (before == '\r' && byte == '\n' && at + 1 >= first) {
        result.found = at + 1 < to;
        result.position = at + 1;
        return result;
      }
      before = byte;
    }
    offset += static_cast<std::uint64_t>(got);
  }
  return result;
}

}  // namespace quillbox
