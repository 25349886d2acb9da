// GameLogReader: the item rules of a game log over blocks fetched from a byte
// source. It never rewinds, never looks at lines and never reports a failure
// except through open's result and failure().
#include "game_log_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>

#include "messages.h"

namespace quillbox {
namespace {

// What a byte means to the item rules. The first three are the bytes that an
// unquoted item keeps as they stand (see IsKeptUnquoted).
enum class ByteClass : std::uint8_t {
  kOther,      // any byte without a rule of its own, 128 to 255 included
  kBlank,      // 32
  kQuote,      // 34
  kTab,        // 9
  kLineFeed,   // 10
  kReturn,     // 13
  kComma,      // 44
  kEndMarker,  // 26, Ctrl-Z
};

constexpr char kQuoteByte = '"';
constexpr char kEndMarkerByte = 26;

constexpr std::array<ByteClass, 256> MakeClassTable() {
  std::array<ByteClass, 256> table{};
  for (auto& c : table) c = ByteClass::kOther;
  table[' '] = ByteClass::kBlank;
  table['"'] = ByteClass::kQuote;
  table['\t'] = ByteClass::kTab;
  table['\n'] = ByteClass::kLineFeed;
  table['\r'] = ByteClass::kReturn;
  table[','] = ByteClass::kComma;
  table[static_cast<unsigned char>(kEndMarkerByte)] = ByteClass::kEndMarker;
  return table;
}
constexpr std::array<ByteClass, 256> kClassOf = MakeClassTable();

inline ByteClass ClassOf(char byte) { return kClassOf[static_cast<unsigned char>(byte)]; }

// Blanks and double quotes are ordinary bytes of an unquoted item.
inline bool IsKeptUnquoted(ByteClass c) { return c <= ByteClass::kQuote; }

// The classifiers read whole words of 64 bytes, so the last word of a block
// may reach up to 63 bytes past its data; the block keeps that many spare
// bytes. The marks of bytes past the data are cleared before any use.
constexpr std::size_t kScanSpare = kWordBytes;

// Runs of fewer fields left out are read past one item at a time.
constexpr std::size_t kShortestSkippedRun = 4;

ByteClassifier ClassifierFor(ItemScan scan) {
  switch (scan) {
    case ItemScan::kBulk:
      return FastestByteClassifier();
    case ItemScan::kBulkPortable:
      return ClassifyBytesPortable;
    case ItemScan::kByteRules:
      break;
  }
  return nullptr;
}

// The item of skip_field: the rules run on it exactly as on a kept item, but
// the bytes they hand over are dropped unseen.
struct DroppedItem {
  void append(const char*, std::size_t) {}
  void clear() {}
};

// The item of read_field_start: the first bytes the rules hand over are
// kept, the rest dropped unseen.
class ItemStart {
 public:
  ItemStart(std::string& text, std::size_t most) : text_(text), most_(most) {}
  void append(const char* data, std::size_t size) {
    const std::size_t room = most_ - text_.size();
    text_.append(data, size < room ? size : room);
  }
  void clear() { text_.clear(); }

 private:
  std::string& text_;
  std::size_t most_;
};

}  // namespace

// Where read_field stands within the item it is reading.
enum class GameLogReader::ItemState : std::uint8_t {
  kLeadingBlanks,  // skipping blanks before the item
  kUnquoted,       // inside an unquoted item
  kQuoted,         // inside a quoted item, after the opening quote
  kAfterQuote,     // after the closing quote: line feeds, blanks, tabs skipped
  kAfterReturn,    // after a carriage return: one line feed belongs to it
  kDone,           // the item has ended; nothing more is fetched for it
};

GameLogReader::GameLogReader(std::size_t block_size, ItemScan scan)
    : block_size_(std::max<std::size_t>(block_size, 1)),
      block_(block_size_ + kScanSpare),
      classify_(ClassifierFor(scan)),
      masks_(classify_ ? WordsFor(block_size_) : 0) {}

GameLogReader::~GameLogReader() { close(); }

bool GameLogReader::open(const std::string& name) {
  close();
  failure_.clear();
  std::string reason;
  std::unique_ptr<ReadableFile> file = OpenAcceptedFile(name, OpenFileForReading, reason);
  if (!file) {
    record_failure(reason);
    return false;
  }
  return open(std::move(file));
}

bool GameLogReader::open(std::unique_ptr<ReadableFile> source) {
  close();
  failure_.clear();
  if (!source) {
    record_failure("No file was given to read.");
    return false;
  }
  source_ = std::move(source);
  block_start_ = 0;
  block_length_ = 0;
  index_ = 0;
  ended_ = false;
  stop_at_ = std::numeric_limits<std::uint64_t>::max();
  // The first block is fetched now, so that a file that cannot be read at
  // all fails here. An empty file is no failure: it is simply at its end.
  if (!fetch() && failed()) {
    source_.reset();
    return false;
  }
  return true;
}

bool GameLogReader::fetch() {
  if (ended_) return false;  // the end is final: nothing is fetched after it
  block_start_ += block_length_;
  block_length_ = 0;
  index_ = 0;
  std::string reason;
  const std::int64_t got = source_->read_at(block_start_, block_.data(), block_size_, reason);
  if (got > 0) {
    assert(static_cast<std::uint64_t>(got) <= block_size_);
    block_length_ = std::min(static_cast<std::size_t>(got), block_size_);
    if (classify_) {
      const std::size_t words = WordsFor(block_length_);
      classify_(block_.data(), words, masks_.data());
      // Bytes past the data are left from earlier blocks: they mark nothing.
      if (const std::size_t used = block_length_ % kWordBytes; used != 0) {
        const std::uint64_t keep = (std::uint64_t{1} << used) - 1;
        ByteMasks& last = masks_[words - 1];
        for (std::uint64_t* marks : {&last.quote, &last.quote_parity, &last.stop, &last.comma,
                                     &last.carriage_return, &last.line_feed, &last.blank})
          *marks &= keep;
      }
    }
    return true;
  }
  ended_ = true;
  if (got < 0) {
    record_failure(reason.empty() ? kGameLogUnreadableReason : reason);
  }
  return false;
}

// The next marked byte is nearly always in the word of `from`: that case is
// taken inline, the search through later words is not.
template <std::uint64_t ByteMasks::*kMarks>
inline std::size_t GameLogReader::next_marked(std::size_t from) const {
  const std::size_t word = from / kWordBytes;
  if (word < WordsFor(block_length_)) {
    const std::uint64_t bits = masks_[word].*kMarks & (~std::uint64_t{0} << (from % kWordBytes));
    if (bits != 0) return word * kWordBytes + static_cast<std::size_t>(std::countr_zero(bits));
  }
  return next_marked_after(kMarks, word + 1);
}

std::size_t GameLogReader::next_marked_after(std::uint64_t ByteMasks::*marks,
                                             std::size_t word) const {
  const std::size_t words = WordsFor(block_length_);
  for (; word < words; ++word) {
    if (const std::uint64_t bits = masks_[word].*marks; bits != 0) {
      return word * kWordBytes + static_cast<std::size_t>(std::countr_zero(bits));
    }
  }
  return block_length_;
}

inline std::size_t GameLogReader::next_quote(std::size_t from) const {
  if (classify_) return next_marked<&ByteMasks::quote>(from);
  const void* quote = std::memchr(block_.data() + from, kQuoteByte, block_length_ - from);
  return quote ? static_cast<std::size_t>(static_cast<const char*>(quote) - block_.data())
               : block_length_;
}

inline std::size_t GameLogReader::next_unquoted_stop(std::size_t from) const {
  if (classify_) return next_marked<&ByteMasks::stop>(from);
  while (from < block_length_ && IsKeptUnquoted(ClassOf(block_[from]))) ++from;
  return from;
}

bool GameLogReader::at_end() {
  if (!is_open()) return true;
  if (position() >= stop_at_) return true;
  if (index_ == block_length_ && !fetch()) return true;
  return block_[index_] == kEndMarkerByte;
}

// Nearly every item of a game log is a quoted text or a run of plain bytes,
// followed at once by a comma or a carriage return, all inside the current
// block. Such an item is found from the block's marks (its end is the next
// marked byte) and taken in one go, its bytes never looked at one by one.
// Anything else (leading blanks, tabs, line feeds, Ctrl-Z, bytes after a
// closing quote, a block edge anywhere in the item or its separator) is left
// to the rules, which then start from the same byte: nothing is consumed here
// unless the whole item and its separator were read, so the rules stay the
// only place where an odd input is decided.
template <typename Item>
inline bool GameLogReader::read_common_item(Item& item) {
  const std::size_t begin = index_;
  const std::size_t end = block_length_;
  if (begin == end) return false;
  const char* const data = block_.data();
  std::size_t text;  // the item's first byte
  std::size_t stop;  // the byte after its last one
  std::size_t separator;
  switch (ClassOf(data[begin])) {
    case ByteClass::kQuote:
      text = begin + 1;
      stop = next_quote(text);
      if (stop == end) return false;
      separator = stop + 1;
      break;
    case ByteClass::kOther:
    case ByteClass::kComma:
    case ByteClass::kReturn:
      text = begin;
      stop = next_unquoted_stop(begin);
      separator = stop;
      break;
    default:
      return false;
  }
  std::size_t next;  // the first byte after the separator
  if (separator < end && data[separator] == ',') {
    next = separator + 1;
  } else if (separator + 1 < end && data[separator] == '\r') {
    next = separator + (data[separator + 1] == '\n' ? 2 : 1);
  } else {
    return false;
  }
  item.append(data + text, stop - text);  // `item` is empty here
  index_ = next;
  return true;
}

template <typename Item>
inline void GameLogReader::read_item(Item& item) {
  item.clear();
  if (!is_open()) return;
  // Without marks the rules read every item, so that they measure the rest.
  if (!classify_ || !read_common_item(item)) read_item_by_rules(item);
}

void GameLogReader::read_field(std::string& item) { read_item(item); }

void GameLogReader::skip_field() {
  DroppedItem item;
  read_item(item);
}

void GameLogReader::read_field_start(std::string& item, std::size_t most) {
  ItemStart start(item, most);
  read_item(start);
}

template <typename Item>
void GameLogReader::read_item_by_rules(Item& item) {
  ItemState state = ItemState::kLeadingBlanks;
  while (state != ItemState::kDone) {
    if (index_ == block_length_ && !fetch()) {
      // The data ended in any state: what was collected is the item. A failed
      // fetch instead gives an empty item, wherever in the item it happened.
      if (failed()) item.clear();
      return;
    }
    switch (state) {
      case ItemState::kLeadingBlanks:
        state = step_leading_blanks();
        break;
      case ItemState::kUnquoted:
        state = step_unquoted(item);
        break;
      case ItemState::kQuoted:
        state = step_quoted(item);
        break;
      case ItemState::kAfterQuote:
        state = step_after_quote();
        break;
      case ItemState::kAfterReturn:
        state = step_after_return();
        break;
      case ItemState::kDone:
        break;  // not reached: the loop ends first
    }
  }
}

inline GameLogReader::ItemState GameLogReader::step_leading_blanks() {
  switch (ClassOf(block_[index_])) {
    case ByteClass::kBlank:
      ++index_;
      return ItemState::kLeadingBlanks;
    case ByteClass::kQuote:
      ++index_;
      return ItemState::kQuoted;
    case ByteClass::kEndMarker:
      return ItemState::kDone;  // left in place, so at_end answers true from now on
    default:
      // Not consumed: the unquoted rules handle this byte first, so a
      // comma or a carriage return here gives an empty item, and a tab
      // in front of a quote makes the quote an ordinary byte.
      return ItemState::kUnquoted;
  }
}

template <typename Item>
inline GameLogReader::ItemState GameLogReader::step_unquoted(Item& item) {
  const char* const data = block_.data();
  switch (ClassOf(data[index_])) {
    case ByteClass::kComma:
      ++index_;
      return ItemState::kDone;
    case ByteClass::kReturn:
      ++index_;
      return ItemState::kAfterReturn;
    case ByteClass::kTab:
    case ByteClass::kLineFeed:
      // Dropped: a line feed alone separates nothing, so an unquoted
      // item runs on into the next line.
      ++index_;
      return ItemState::kUnquoted;
    case ByteClass::kEndMarker:
      return ItemState::kDone;  // ends the item unconsumed; nothing after it is read
    default: {
      // A run of kept bytes goes into the item in one append.
      const std::size_t stop = next_unquoted_stop(index_);
      item.append(data + index_, stop - index_);
      index_ = stop;
      return ItemState::kUnquoted;
    }
  }
}

template <typename Item>
inline GameLogReader::ItemState GameLogReader::step_quoted(Item& item) {
  // Every byte up to the next quote is kept: commas, line ends, tabs
  // and Ctrl-Z alike. A quote is never escaped, so the first one closes.
  const std::size_t quote = next_quote(index_);
  item.append(block_.data() + index_, quote - index_);
  index_ = quote;
  if (index_ == block_length_) return ItemState::kQuoted;  // the item goes on in the next block
  ++index_;
  return ItemState::kAfterQuote;
}

inline GameLogReader::ItemState GameLogReader::step_after_quote() {
  switch (ClassOf(block_[index_])) {
    case ByteClass::kLineFeed:
    case ByteClass::kBlank:
    case ByteClass::kTab:
      ++index_;
      return ItemState::kAfterQuote;
    case ByteClass::kComma:
      ++index_;
      return ItemState::kDone;
    case ByteClass::kReturn:
      ++index_;
      return ItemState::kAfterReturn;
    default:
      // Not consumed: a quote, Ctrl-Z or any other byte right after a
      // closed item is the first byte of the next item.
      return ItemState::kDone;
  }
}

inline GameLogReader::ItemState GameLogReader::step_after_return() {
  if (ClassOf(block_[index_]) == ByteClass::kLineFeed) ++index_;
  return ItemState::kDone;
}

std::string GameLogReader::read_field() {
  std::string item;
  read_field(item);
  return item;
}

void GameLogReader::read_record(GameLogRecord& record) {
  for (std::string& field : record.fields) read_item(field);
}

void GameLogReader::read_record(GameLogRecord& record, const FieldMask& wanted) {
  DroppedItem dropped;
  for (int n = 1; n <= GameLogRecord::kFieldCount;) {
    const int run_end = n + wanted.run_from(n);
    assert(run_end > n);
    const std::size_t kept = wanted.kept_bytes(n);
    if (kept == FieldMask::kWhole) {
      for (; n < run_end; ++n) read_item(record.field(n));
      continue;
    }
    if (kept != 0) {
      ItemStart start(record.field(n++), kept);
      read_item(start);
      continue;
    }
    // A run of fields left out: skipped together from the marks as far as
    // they are of the common shape, the rest one by one; their fields are
    // not touched.
    auto left = static_cast<std::size_t>(run_end - n);
    while (left > 0) {
      // A short run costs less one item at a time than set up for the marks.
      if (classify_ && left >= kShortestSkippedRun && is_open()) left -= skip_common_items(left);
      if (left == 0) break;
      read_item(dropped);
      --left;
    }
    n = run_end;
  }
}

GameLogRecord GameLogReader::read_record() {
  GameLogRecord record;
  read_record(record);
  return record;
}

void GameLogReader::close() {
  source_.reset();
  block_length_ = 0;
  index_ = 0;
}

void GameLogReader::record_failure(const std::string& reason) {
  if (failure_.empty()) failure_ = reason.empty() ? "Unknown failure." : reason;
}

}  // namespace quillbox
