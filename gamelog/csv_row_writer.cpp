// CsvRowWriter: quotes, separators and line ends handed to a byte sink. It
// escapes nothing and never retries: the first failed or cut-short write is
// remembered and ends all writing, so what reached the file is a beginning
// of the report.
#include "csv_row_writer.h"

#include <utility>

namespace quillbox {
namespace {

constexpr std::string_view kQuote = "\"";
constexpr std::string_view kSeparator = ",";
constexpr std::string_view kRowEnd = "\r\n";
// Unbuffered, a value's text longer than this is handed over without a copy
// beside its quotes (a 1 GB field would take twice its size).
constexpr std::size_t kLongValue = 1 << 16;
constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

}  // namespace

// Both modes gather and hand over in the same way; they differ in when:
// buffered when the buffer is full, unbuffered at the end of each operation.
CsvRowWriter::CsvRowWriter(std::size_t buffer_size)
    : gather_limit_(buffer_size == 0 ? kNoLimit : buffer_size),
      long_size_(buffer_size == 0 ? kLongValue + 1 : buffer_size),
      unbuffered_(buffer_size == 0) {
  if (!unbuffered_) pending_.reserve(buffer_size);
}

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
  pending_.clear();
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
  if (bytes.size() > gather_limit_ - pending_.size()) flush();
  if (bytes.size() >= long_size_) {
    flush();
    hand_over(bytes);
  } else {
    pending_.append(bytes);
  }
}

void CsvRowWriter::end_operation() {
  if (unbuffered_) flush();
}

void CsvRowWriter::flush() {
  hand_over(pending_);
  pending_.clear();  // bytes that could not be written are not tried again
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
