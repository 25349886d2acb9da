// CsvRowWriter: quotes, separators and line ends handed to a byte sink. It
// escapes nothing and never retries: the first failed or cut-short write is
// remembered and ends all writing, so what reached the file is a beginning
// of the report.
#include "csv_row_writer.h"

#include <algorithm>
#include <utility>

namespace quillbox {
namespace {

constexpr std::string_view kQuote = "\"";
constexpr std::string_view kSeparator = ",";
constexpr std::string_view kRowEnd = "\r\n";
// Unbuffered, a value's text longer than this is handed over without a copy
// beside its quotes (a 1 GB field would take twice its size).
constexpr std::size_t kLongValue = 1 << 16;
// The most that one unbuffered operation gathers: a value of kLongValue
// bytes between its quotes.
constexpr std::size_t kUnbufferedRoom = kLongValue + 2 * kQuote.size();

// Copies `bytes` to `out`; returns the byte after them.
inline char* Put(char* out, std::string_view bytes) {
  return std::copy_n(bytes.data(), bytes.size(), out);  // an empty view may have no data
}

}  // namespace

// Both modes gather and hand over in the same way; they differ in when:
// buffered when the buffer is full, unbuffered at the end of each operation.
CsvRowWriter::CsvRowWriter(std::size_t buffer_size)
    : gather_limit_(buffer_size == 0 ? kUnbufferedRoom : buffer_size),
      long_size_(buffer_size == 0 ? kLongValue + 1 : buffer_size),
      unbuffered_(buffer_size == 0),
      pending_(new char[gather_limit_]) {}

CsvRowWriter::~CsvRowWriter() {
  (void)close();  // a writer dropped without close still ends its file properly
}

bool CsvRowWriter::open(const std::string& name) {
  (void)close();  // a writer that was open takes no more writes
  failure_.clear();
  std::string reason;
  std::unique_ptr<WritableFile> file = OpenAcceptedFile(name, OpenFileForWriting, reason);
  if (!file) {
    record_failure(reason);
    return false;
  }
  return open(std::move(file));
}

bool CsvRowWriter::open(std::unique_ptr<WritableFile> sink) {
  (void)close();
  failure_.clear();
  if (!sink) {
    record_failure("No file was given to write.");
    return false;
  }
  sink_ = std::move(sink);
  pending_size_ = 0;
  return true;
}

void CsvRowWriter::write_value(std::string_view text) {
  emit(kQuote);
  emit(text);
  emit(kQuote);
  end_operation();
}

void CsvRowWriter::write_separator() {
  emit(kSeparator);
  end_operation();
}

void CsvRowWriter::end_row() {
  emit(kRowEnd);
  end_operation();
}

void CsvRowWriter::write_row(std::span<const std::string_view> values) {
  // Unbuffered, each value and separator is its own operation, handed over
  // as it is made.
  if (!unbuffered_ && gather_row(values)) return;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) write_separator();
    write_value(values[i]);
  }
  end_row();
}

void CsvRowWriter::write_rows(std::string_view rows) {
  emit(rows);
  end_operation();
}

bool CsvRowWriter::close() {
  if (sink_) {
    flush();
    std::string reason;
    if (!sink_->finish(reason)) record_failure(reason);
    sink_.reset();
  }
  return !failed();
}

void CsvRowWriter::emit(std::string_view bytes) {
  if (!sink_ || failed()) return;  // an unopened report, or one past a failure, takes no writes
  if (bytes.size() > gather_limit_ - pending_size_) flush();
  if (bytes.size() >= long_size_) {
    flush();
    hand_over(bytes);
  } else {
    Put(pending_.get() + pending_size_, bytes);
    pending_size_ += bytes.size();
  }
}

// The same bytes as the row's values, separators and row end passed to emit
// one by one, formed in place with one check of the room for all of them: a
// row that does not fit what is left of the buffer sends the gathered bytes
// out first, a row longer than the whole buffer goes piece by piece.
bool CsvRowWriter::gather_row(std::span<const std::string_view> values) {
  if (!sink_ || failed()) return true;  // nothing would be written
  std::size_t size = kRowEnd.size();
  for (const std::string_view value : values) size += value.size();
  size += values.size() * 2 * kQuote.size();
  if (!values.empty()) size += (values.size() - 1) * kSeparator.size();
  if (size > gather_limit_) return false;
  if (size > gather_limit_ - pending_size_) {
    flush();
    if (failed()) return true;
  }
  char* out = pending_.get() + pending_size_;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out = Put(out, kSeparator);
    out = Put(out, kQuote);
    out = Put(out, values[i]);
    out = Put(out, kQuote);
  }
  out = Put(out, kRowEnd);
  pending_size_ += size;
  return true;
}

void CsvRowWriter::end_operation() {
  if (unbuffered_) flush();
}

void CsvRowWriter::flush() {
  hand_over(std::string_view(pending_.get(), pending_size_));
  pending_size_ = 0;  // bytes that could not be written are not tried again
}

void CsvRowWriter::hand_over(std::string_view bytes) {
  if (bytes.empty() || !sink_ || failed()) return;
  std::string reason;
  const std::int64_t took = sink_->write(bytes.data(), bytes.size(), reason);
  if (took < 0) {
    record_failure(reason);
  } else if (static_cast<std::uint64_t>(took) < bytes.size()) {
    record_failure("The write was cut short: only " + std::to_string(took) + " of " +
                   std::to_string(bytes.size()) + " bytes reached the file.");
  }
}

void CsvRowWriter::record_failure(const std::string& reason) {
  if (failure_.empty()) failure_ = reason.empty() ? "Unknown failure." : reason;
}

}  // namespace quillbox
