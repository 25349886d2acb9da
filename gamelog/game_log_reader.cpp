// GameLogReader: the item rules of a game log over blocks fetched from a byte
// source. It never rewinds, never looks at lines and never reports a failure
// except through open's result and failure().
#include "game_log_reader.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
[[maybe_unused]] inline bool IsKeptUnquoted(ByteClass c) { return c <= ByteClass::kQuote; }

// The scans below look at 16 bytes at a time and so may read up to 15 bytes
// past the data of a block; the block keeps that many spare bytes, so every
// such read stays inside it. What they find past the data is never used.
constexpr std::size_t kScanSpare = 16;

// The first byte in [p, end) that stops a run of kept bytes in an unquoted
// item (comma, carriage return, line feed, tab or Ctrl-Z), or `end`.
inline const char* FindUnquotedStop(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i sub = _mm_set1_epi8(kEndMarkerByte);
  for (; p < end; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, cr)),
                     _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, tab)),
                                  _mm_cmpeq_epi8(v, sub)));
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return std::min(p + __builtin_ctz(static_cast<unsigned>(mask)), end);
  }
  return end;
#else
  while (p < end && IsKeptUnquoted(ClassOf(*p))) ++p;
  return p;
#endif
}

// The first double quote in [p, end), or `end`.
inline const char* FindQuote(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8(kQuoteByte);
  for (; p < end; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(v, quote));
    if (mask != 0) return std::min(p + __builtin_ctz(static_cast<unsigned>(mask)), end);
  }
  return end;
#else
  const void* quote = std::memchr(p, kQuoteByte, static_cast<std::size_t>(end - p));
  return quote ? static_cast<const char*>(quote) : end;
#endif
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

GameLogReader::GameLogReader(std::size_t block_size)
    : block_size_(std::max<std::size_t>(block_size, 1)), block_(block_size_ + kScanSpare) {}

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
  fetch_failed_ = false;
  stop_at_ = std::numeric_limits<std::uint64_t>::max();
  // The first block is fetched now, so that a file that cannot be read at
  // all fails here. An empty file is no failure: it is simply at its end.
  if (!fetch() && fetch_failed_) {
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
    return true;
  }
  ended_ = true;
  if (got < 0) {
    fetch_failed_ = true;
    record_failure(reason.empty() ? "The game log could not be read." : reason);
  }
  return false;
}

bool GameLogReader::at_end() {
  if (!is_open()) return true;
  if (position() >= stop_at_) return true;
  if (index_ == block_length_ && !fetch()) return true;
  return block_[index_] == kEndMarkerByte;
}

// Nearly every item of a game log is a quoted text or a run of plain bytes,
// followed at once by a comma or a carriage return, all inside the current
// block. Such an item is taken from the block in one go. Anything else
// (leading blanks, tabs, line feeds, Ctrl-Z, bytes after a closing quote, a
// block edge anywhere in the item or its separator) is left to the rules,
// which then start from the same byte: nothing is consumed here unless the
// whole item and its separator were read, so the rules stay the only place
// where an odd input is decided.
template <typename Item>
inline bool GameLogReader::read_common_item(Item& item) {
  const char* const data = block_.data();
  const char* const begin = data + index_;
  const char* const end = data + block_length_;
  if (begin == end) return false;
  const char* text;  // the item's first byte
  const char* stop;  // the byte after its last one
  const char* separator;
  switch (ClassOf(*begin)) {
    case ByteClass::kQuote:
      text = begin + 1;
      stop = FindQuote(text, end);
      if (stop == end) return false;
      separator = stop + 1;
      break;
    case ByteClass::kOther:
    case ByteClass::kComma:
    case ByteClass::kReturn:
      text = begin;
      stop = FindUnquotedStop(begin, end);
      separator = stop;
      break;
    default:
      return false;
  }
  const char* next;  // the first byte after the separator
  if (separator < end && *separator == ',') {
    next = separator + 1;
  } else if (separator + 1 < end && *separator == '\r') {
    next = separator + (separator[1] == '\n' ? 2 : 1);
  } else {
    return false;
  }
  item.append(text, static_cast<std::size_t>(stop - text));  // `item` is empty here
  index_ = static_cast<std::size_t>(next - data);
  return true;
}

template <typename Item>
inline void GameLogReader::read_item(Item& item) {
  item.clear();
  if (!is_open()) return;
  if (!read_common_item(item)) read_item_by_rules(item);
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
      if (fetch_failed_) item.clear();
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
      const char* stop = FindUnquotedStop(data + index_, data + block_length_);
      item.append(data + index_, static_cast<std::size_t>(stop - (data + index_)));
      index_ = static_cast<std::size_t>(stop - data);
      return ItemState::kUnquoted;
    }
  }
}

template <typename Item>
inline GameLogReader::ItemState GameLogReader::step_quoted(Item& item) {
  // Every byte up to the next quote is kept: commas, line ends, tabs
  // and Ctrl-Z alike. A quote is never escaped, so the first one closes.
  const char* const data = block_.data();
  const char* quote = FindQuote(data + index_, data + block_length_);
  item.append(data + index_, static_cast<std::size_t>(quote - (data + index_)));
  index_ = static_cast<std::size_t>(quote - data);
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
  for (std::string& field : record.fields) read_field(field);
}

void GameLogReader::read_record(GameLogRecord& record, const FieldMask& wanted) {
  for (int n = 1; n <= GameLogRecord::kFieldCount; ++n) {
    const std::size_t kept = wanted.kept_bytes(n);
    if (kept == FieldMask::kWhole) {
      read_field(record.field(n));
    } else if (kept != 0) {
      read_field_start(record.field(n), kept);
    } else {
      record.field(n).clear();
      skip_field();
    }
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
