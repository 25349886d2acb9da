// CsvRowWriter: writes a report file as rows of double-quoted values. Nothing
// inside a value is escaped; no byte-order mark; rows end with CR LF. By
// default it keeps no buffer: every operation hands its bytes to the system
// before it returns, so a crash leaves everything written so far in the file.
// After the first failed or cut-short write it writes nothing more, so the
// file always holds a beginning of the report, without holes.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "file_io.h"

namespace quillbox {

class CsvRowWriter {
 public:
  // A closed writer. With `buffer_size` 0 (the default) it keeps no buffer;
  // otherwise it gathers up to that many bytes and hands them over when full
  // and at close (the command-line tool's fast path).
  explicit CsvRowWriter(std::size_t buffer_size = 0);
  ~CsvRowWriter();
  CsvRowWriter(const CsvRowWriter&) = delete;
  CsvRowWriter& operator=(const CsvRowWriter&) = delete;

  // Opens the named file for sole writing, creating it when missing, then
  // empties it. A name that is empty or holds "*" or "?" is refused. Returns
  // false, stays closed and leaves the file as it was when anything fails;
  // failure() then holds the reason.
  bool open(const std::string& name);
  // The same over a byte sink of the caller's (tests, standard output).
  bool open(std::unique_ptr<WritableFile> sink);

  // A double quote, the bytes of `text` unchanged, a double quote.
  void write_value(std::string_view text);
  // One comma.
  void write_separator();
  // A carriage return and a line feed.
  void end_row();
  // A whole row: each of `values` as write_value gives it, a comma between
  // two, then the row end. No values give an empty row (the row end alone).
  void write_row(std::span<const std::string_view> values);
  // Bytes that already are whole rows in the report's form (made by another
  // writer), handed on unchanged: the command-line tool's threads format
  // their rows apart and the report gets them through this writer in order.
  void write_rows(std::string_view rows);

  // Hands over what is buffered (unless a write failed), sets the end of the
  // file and releases it. Harmless on a closed writer. Returns false when any
  // write since open failed or was cut short.
  bool close();

  bool is_open() const { return sink_ != nullptr; }
  // True once an open or a write has failed or was cut short; failure() is
  // the reason for the first such failure ("" when none).
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }

 private:
  // Every byte of the report passes through emit or gather_row: gathered,
  // or handed over as it stands when it is long. Nothing after the first
  // failure.
  void emit(std::string_view bytes);
  // The buffered writer's row in one go, formed straight in the buffer;
  // false (nothing done) when the row is longer than the whole buffer.
  bool gather_row(std::span<const std::string_view> values);
  // The end of one operation: the unbuffered writer hands over what it
  // gathered, so nothing waits in the writer once an operation returns.
  void end_operation();
  void flush();
  void hand_over(std::string_view bytes);  // one write to the sink
  void record_failure(const std::string& reason);

  std::unique_ptr<WritableFile> sink_;
  // Gathered bytes are handed over before they would pass this many: the
  // buffer's size, or for the unbuffered writer room for one operation.
  std::size_t gather_limit_;
  // Bytes handed to emit at once from this many on go out as they stand,
  // without a copy.
  std::size_t long_size_;
  bool unbuffered_;
  std::unique_ptr<char[]> pending_;  // gather_limit_ bytes
  std::size_t pending_size_ = 0;     // gathered bytes not yet handed over
  std::string failure_;
};

}  // namespace quillbox
