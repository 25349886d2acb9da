// CsvRowWriter: quotes, separators and line ends handed to a byte sink. It
// escapes nothing and never retries: a failed or cut-short write ends that
// one operation, is remembered, and later operations are attempted as usual.
#include "csv_row_writer.h"

#include <utility>

namespace quillbox {
namespace {

constexpr char kQuote[] = "\"";
constexpr char kSeparator[] = ",";
constexpr char kRowEnd[] = "\r\n";
// Longer values are handed over without a copy (unbuffered mode).
constexpr std::size_t kLongValue = 1 << 16;

}  // namespace

CsvRowWriter::CsvRowWriter(std::size_t buffer_size) : buffer_size_(buffer_size) {
  buffer_.reserve(buffer_size_);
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
  buffer_.clear();
  return true;
}

void CsvRowWriter::write_value(std::string_view text) {
  if (!sink_) return;  // an unopened report takes no writes
  if (buffer_size_ == 0 && text.size() > kLongValue) {
    // A value this long goes out as quote, text and quote: copying it next
    // to its quotes would double the memory that it takes.
    hand_over(kQuote, 1);
    hand_over(text.data(), text.size());
    hand_over(kQuote, 1);
    return;
  }
  if (buffer_size_ == 0) {
    // Quote, text and quote in one hand-over: nothing waits in the writer.
    scratch_.assign(kQuote);
    scratch_.append(text);
    scratch_.append(kQuote);
    hand_over(scratch_.data(), scratch_.size());
    return;
  }
  if (buffer_.size() + text.size() + 2 <= buffer_size_) {
    // The common case of the buffered mode: the whole value fits.
    buffer_.push_back(kQuote[0]);
    buffer_.append(text);
    buffer_.push_back(kQuote[0]);
    return;
  }
  emit(kQuote, 1);
  emit(text.data(), text.size());
  emit(kQuote, 1);
}

void CsvRowWriter::write_separator() { emit(kSeparator, 1); }

void CsvRowWriter::end_row() { emit(kRowEnd, 2); }

void CsvRowWriter::write_row(std::span<const std::string_view> values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) write_separator();
    write_value(values[i]);
  }
  end_row();
}

void CsvRowWriter::write_rows(std::string_view rows) { emit(rows.data(), rows.size()); }

bool CsvRowWriter::close() {
  if (sink_) {
    flush();
    std::string reason;
    if (!sink_->finish(reason)) record_failure(reason);
    sink_.reset();
  }
  return !failed();
}

void CsvRowWriter::emit(const char* data, std::size_t size) {
  if (!sink_) return;
  if (buffer_size_ == 0) {
    hand_over(data, size);
    return;
  }
  if (buffer_.size() + size > buffer_size_) flush();
  if (size >= buffer_size_) {
    hand_over(data, size);  // too big to gather: it goes out as it stands
  } else {
    buffer_.append(data, size);
  }
}

void CsvRowWriter::flush() {
  hand_over(buffer_.data(), buffer_.size());
  buffer_.clear();  // bytes that could not be written are not tried again
}

void CsvRowWriter::hand_over(const char* data, std::size_t size) {
  if (size == 0) return;
  std::string reason;
  const std::int64_t took = sink_->write(data, size, reason);
  if (took < 0) {
    record_failure(reason);
  } else if (static_cast<std::uint64_t>(took) < size) {
    record_failure("The write was cut short: only " + std::to_string(took) + " of " +
                   std::to_string(size) + " bytes reached the file.");
  }
}

void CsvRowWriter::record_failure(const std::string& reason) {
  if (failure_.empty()) failure_ = reason.empty() ? "Unknown failure." : reason;
}

}  // namespace quillbox
