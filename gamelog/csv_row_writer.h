// CsvRowWriter: writes a report file as rows of double-quoted values. Nothing
// inside a value is escaped; no byte-order mark; rows end with CR LF. By
// default it keeps no buffer: every operation hands its bytes to the system
// before it returns, so a crash leaves everything written so far in the file.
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

  // Hands over what is buffered, sets the end of the file and releases it.
  // Harmless on a closed writer. Returns false when any write since open
  // failed or was cut short.
  bool close();

  bool is_open() const { return sink_ != nullptr; }
  // True once an open or a write has failed or was cut short; failure() is
  // the reason for the first such failure ("" when none).
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }

 private:
  void emit(const char* data, std::size_t size);       // to the buffer or the sink
  void hand_over(const char* data, std::size_t size);  // one write to the sink
  void flush();
  void record_failure(const std::string& reason);

  std::unique_ptr<WritableFile> sink_;
  std::size_t buffer_size_;
  std::string buffer_;   // pending bytes (buffered mode only)
  std::string scratch_;  // quote, text, quote of one value (unbuffered mode)
  std::string failure_;
};

}  // namespace quillbox
