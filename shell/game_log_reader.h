// GameLogReader: hands out a game log one item, or one 161-item record, at a
// time. It knows nothing of lines: an item ends at a comma or a line end
// alike, and a record is simply the next 161 items wherever they stand.
//
// Invariants:
// - A record is exactly 161 items; items read after the end are empty.
// - An item ends at a comma, a carriage return (with the line feed after it),
//   a closing quote, a Ctrl-Z outside quotes, or the end of the data.
// - End of data: nothing left at the read position, a failed fetch, or a
//   Ctrl-Z outside quotes at the read position. Once at the end, the reader
//   stays there: every later item is empty and the position does not move.
// - Block edges never change what is read: blocks are fetched by positioned
//   reads of `block_size` bytes as they are used up.
// - A failed open leaves a closed reader: at_end answers true, every item is
//   empty, close does nothing; failure() tells why.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_io.h"

namespace quillbox {

// The 161 fields of one game, numbered 1 to 161.
struct GameLogRecord {
  static constexpr int kFieldCount = 161;
  std::array<std::string, kFieldCount> fields;
  // Field `n`, 1 to 161.
  const std::string& field(int n) const { return fields[static_cast<std::size_t>(n - 1)]; }
  std::string& field(int n) { return fields[static_cast<std::size_t>(n - 1)]; }
};

class GameLogReader {
 public:
  static constexpr std::size_t kDefaultBlockSize = 128;

  // A closed reader that will fetch `block_size` bytes (at least 1) at a time.
  explicit GameLogReader(std::size_t block_size = kDefaultBlockSize);
  ~GameLogReader();
  GameLogReader(const GameLogReader&) = delete;
  GameLogReader& operator=(const GameLogReader&) = delete;

  // Opens the named file for sole reading and fetches its first block. A
  // name that is empty or holds "*" or "?" is refused. Returns false, and
  // stays closed, when anything fails; failure() then holds the reason.
  bool open(const std::string& name);
  // The same over a byte source of the caller's (tests, memory input).
  bool open(std::unique_ptr<ReadableFile> source);

  // True when nothing more can be read: closed, end of data, a failed fetch,
  // or a Ctrl-Z at the read position. Never moves the read position.
  bool at_end();

  // The next item, moving past it and past the separator that follows it.
  // An empty text on a closed reader, at the end of the data (the position
  // then stays), and when a fetch fails while the item is read (the data
  // then ends there, and failure() tells why).
  std::string read_field();
  // The same into `item` (its capacity is kept, so no allocation once grown).
  void read_field(std::string& item);

  // The next 161 items into fields 1 to 161 of `record`.
  void read_record(GameLogRecord& record);
  GameLogRecord read_record();

  // Releases the file if open; harmless on a closed reader.
  void close();

  bool is_open() const { return source_ != nullptr; }
  // True once an open or a fetch has failed; failure() is the reason for
  // the first such failure ("" when none).
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }

 private:
  bool fetch();  // next block at the read position; false at end or failure
  bool read_common_item(std::string& item);  // the shortcut; false: use the rules
  void read_item_by_rules(std::string& item);
  void record_failure(const std::string& reason);

  std::unique_ptr<ReadableFile> source_;
  std::size_t block_size_;         // bytes asked for by each fetch
  std::vector<char> block_;        // the current block, and spare bytes for scans
  std::uint64_t block_start_ = 0;  // file offset of block_[0]
  std::size_t block_length_ = 0;   // bytes fetched into block_
  std::size_t index_ = 0;          // the read position within block_
  bool ended_ = false;             // the data has ended or a fetch failed
  bool fetch_failed_ = false;      // a fetch failed (the data ended early)
  std::string failure_;
};

}  // namespace quillbox
