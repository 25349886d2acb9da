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
// - How item ends are found never changes what is read: with the bit masks
//   of a block (ItemScan::kBulk), items of the common shape (a quoted text or
//   plain bytes, then a comma or a carriage return) are found from the marked
//   bytes alone, and every other byte is still decided by the item rules.
// - A failed open leaves a closed reader: at_end answers true, every item is
//   empty, close does nothing; failure() tells why.
// - Between two items the reader holds nothing but its read position and
//   whether the data has ended: a reader opened at a record boundary reads
//   on exactly as the reader that got there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "byte_classes.h"
#include "file_io.h"

namespace quillbox {

// The 161 fields of one game, numbered 1 to 161.
struct GameLogRecord {
  static constexpr int kFieldCount = 161;
  std::array<std::string, kFieldCount> fields;
  // Field `n`, 1 to 161.
  const std::string& field(int n) const { return fields[static_cast<std::size_t>(n - 1)]; }
  std::string& field(int n) { return fields[static_cast<std::size_t>(n - 1)]; }
};

// Which fields of a record a report uses (all of them, or those listed), and
// of each how much: the whole item, or only its first bytes.
class FieldMask {
 public:
  // A field kept whole.
  static constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();

  // Every field, whole.
  constexpr FieldMask() {
    kept_.fill(kWhole);
    count_runs();
  }
  // Exactly the listed fields, each 1 to 161, whole.
  constexpr FieldMask(std::initializer_list<int> fields) {
    kept_.fill(0);
    for (const int n : fields) add(n);
    count_runs();  // also for no field at all
  }
  // Adds field `n`, 1 to 161, whole.
  constexpr FieldMask& add(int n) {
    kept_[static_cast<std::size_t>(n - 1)] = kWhole;
    count_runs();
    return *this;
  }
  // Adds field `n`, 1 to 161, of which only the first `bytes` (at least 1)
  // are kept; the rest of the item is read by the same rules and dropped,
  // so a long item costs no memory.
  constexpr FieldMask& add_first_bytes(int n, std::size_t bytes) {
    kept_[static_cast<std::size_t>(n - 1)] = bytes < 1 ? 1 : bytes;
    count_runs();
    return *this;
  }
  // Whether field `n`, 1 to 161, is wanted.
  constexpr bool wants(int n) const { return kept_bytes(n) != 0; }
  // How many bytes of field `n` are kept: kWhole, a count, or 0 (not wanted).
  constexpr std::size_t kept_bytes(int n) const { return kept_[static_cast<std::size_t>(n - 1)]; }
  // How many fields from `n` on (1 to 161) are all kept whole or all left
  // out; a field kept to its first bytes is a run of one.
  constexpr int run_from(int n) const { return run_from_[static_cast<std::size_t>(n - 1)]; }
  // How many fields are wanted.
  constexpr int count() const {
    int wanted = 0;
    for (const std::size_t kept : kept_) wanted += kept != 0 ? 1 : 0;
    return wanted;
  }

 private:
  constexpr void count_runs() {
    int run = 0;
    for (std::size_t i = kept_.size(); i-- > 0;) {
      const bool joins = i + 1 < kept_.size() && kept_[i + 1] == kept_[i] &&
                         (kept_[i] == 0 || kept_[i] == kWhole);
      run = joins ? run + 1 : 1;
      run_from_[i] = static_cast<std::uint8_t>(run);
    }
  }

  std::array<std::size_t, GameLogRecord::kFieldCount> kept_{};
  std::array<std::uint8_t, GameLogRecord::kFieldCount> run_from_{};  // see run_from
};

// How a reader finds where items end.
enum class ItemScan : std::uint8_t {
  kBulk,          // from bit masks of each block, made by this processor's fastest classifier
  kBulkPortable,  // from the same masks, made by the portable classifier
  kByteRules,     // by the item rules alone, one byte at a time (the measure for the others)
};

class GameLogReader {
 public:
  static constexpr std::size_t kDefaultBlockSize = 128;

  // A closed reader that will fetch `block_size` bytes (at least 1) at a time
  // and find item ends as `scan` says; every scan reads the same items.
  explicit GameLogReader(std::size_t block_size = kDefaultBlockSize,
                         ItemScan scan = ItemScan::kBulk);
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

  // Moves past the next item exactly as read_field does, keeping none of it.
  void skip_field();
  // Moves past the next item exactly as read_field does, keeping only its
  // first `most` bytes in `item`.
  void read_field_start(std::string& item, std::size_t most);

  // The next 161 items into fields 1 to 161 of `record`.
  void read_record(GameLogRecord& record);
  GameLogRecord read_record();
  // The same, keeping only the `wanted` fields, each whole or its first
  // bytes as `wanted` says: every other item is read by the same rules but
  // not stored, and its field is left as it was, so that a record read with
  // one mask each time keeps them empty without a pass over them for every
  // record (a report leaves most of the 161 out).
  void read_record(GameLogRecord& record, const FieldMask& wanted);

  // The read position: the offset in the source of the next byte to read.
  std::uint64_t position() const { return block_start_ + index_; }
  // From now on at_end also answers true once the read position has reached
  // `limit`. Checked only by at_end, so a record that starts before `limit`
  // is read to its end, and the reader stops at the first record boundary at
  // or after it. The data goes on: read_field still reads past `limit`. An
  // open clears the limit.
  void stop_at(std::uint64_t limit) { stop_at_ = limit; }

  // Releases the file if open; harmless on a closed reader.
  void close();

  bool is_open() const { return source_ != nullptr; }
  // True once an open or a fetch has failed; failure() is the reason for
  // the first such failure ("" when none).
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }

 private:
  bool fetch();  // next block at the read position; false at end or failure
  // The index in the block of the first quote, or the first byte that stops
  // an unquoted run, at or after `from`; block_length_ when there is none.
  std::size_t next_quote(std::size_t from) const;
  std::size_t next_unquoted_stop(std::size_t from) const;
  template <std::uint64_t ByteMasks::*kMarks>
  std::size_t next_marked(std::size_t from) const;
  // The first marked byte in word `word` or after it; block_length_ if none.
  std::size_t next_marked_after(std::uint64_t ByteMasks::*marks, std::size_t word) const;
  // The item rules, once, for both a kept item (std::string) and a skipped
  // one (bytes dropped unseen); see the .cpp.
  template <typename Item>
  void read_item(Item& item);
  template <typename Item>
  bool read_common_item(Item& item);  // the shortcut; false: use the rules
  template <typename Item>
  void read_item_by_rules(Item& item);
  // Moves past up to `count` items of the common shape that stand whole in
  // the block, from the marks alone; returns how many.
  std::size_t skip_common_items(std::size_t count);
  // One step of the rules from the byte at the read position, which is never
  // at the block's end; each gives the state that the next step starts in.
  enum class ItemState : std::uint8_t;
  ItemState step_leading_blanks();
  template <typename Item>
  ItemState step_unquoted(Item& item);
  template <typename Item>
  ItemState step_quoted(Item& item);
  ItemState step_after_quote();
  ItemState step_after_return();
  void record_failure(const std::string& reason);

  std::unique_ptr<ReadableFile> source_;
  std::size_t block_size_;         // bytes asked for by each fetch
  std::vector<char> block_;        // the current block, and spare bytes for scans
  ByteClassifier classify_;        // null: the rules alone, byte by byte
  std::vector<ByteMasks> masks_;   // the marks of block_, a word per 64 bytes
  std::uint64_t block_start_ = 0;  // file offset of block_[0]
  std::size_t block_length_ = 0;   // bytes fetched into block_
  std::size_t index_ = 0;          // the read position within block_
  bool ended_ = false;             // the data has ended or a fetch failed
  std::uint64_t stop_at_ = std::numeric_limits<std::uint64_t>::max();  // see stop_at
  std::string failure_;
};

}  // namespace quillbox
