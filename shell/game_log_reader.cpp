// GameLogReader: the item rules of a game log over blocks fetched from a byte
// source. It never rewinds, never looks at lines and never reports a failure
// except through open's result and failure().
#include "game_log_reader.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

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

// Where read_field stands within the item it is reading.
enum class State {
  kLeadingBlanks,  // skipping blanks before the item
  kUnquoted,       // inside an unquoted item
  kQuoted,         // inside a quoted item, after the opening quote
  kAfterQuote,     // after the closing quote: line feeds, blanks, tabs skipped
  kAfterReturn,    // after a carriage return: one line feed belongs to it
};

}  // namespace

GameLogReader::GameLogReader(std::size_t block_size)
    : block_(std::max<std::size_t>(block_size, 1)) {}

GameLogReader::~GameLogReader() { close(); }

bool GameLogReader::open(const std::string& name) {
  close();
  failure_.clear();
  const std::string refused = RefusedFileName(name);
  if (!refused.empty()) {
    record_failure(refused);
    return false;
  }
  std::string reason;
  std::unique_ptr<ReadableFile> file = OpenFileForReading(name, reason);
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
  const std::int64_t got = source_->read_at(block_start_, block_.data(), block_.size(), reason);
  if (got > 0) {
    assert(static_cast<std::uint64_t>(got) <= block_.size());
    block_length_ = static_cast<std::size_t>(got);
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
  if (index_ == block_length_ && !fetch()) return true;
  return block_[index_] == kEndMarkerByte;
}

void GameLogReader::read_field(std::string& item) {
  item.clear();
  if (!is_open()) return;
  State state = State::kLeadingBlanks;
  for (;;) {
    if (index_ == block_length_ && !fetch()) {
      // The data ended in any state: what was collected is the item. A failed
      // fetch instead gives an empty item, wherever in the item it happened.
      if (fetch_failed_) item.clear();
      return;
    }
    const char* const data = block_.data();
    switch (state) {
      case State::kLeadingBlanks:
        switch (ClassOf(data[index_])) {
          case ByteClass::kBlank:
            ++index_;
            break;
          case ByteClass::kQuote:
            ++index_;
            state = State::kQuoted;
            break;
          case ByteClass::kEndMarker:
            return;  // left in place, so at_end answers true from now on
          default:
            // Not consumed: the unquoted rules handle this byte first, so a
            // comma or a carriage return here gives an empty item, and a tab
            // in front of a quote makes the quote an ordinary byte.
            state = State::kUnquoted;
            break;
        }
        break;
      case State::kUnquoted:
        switch (ClassOf(data[index_])) {
          case ByteClass::kComma:
            ++index_;
            return;
          case ByteClass::kReturn:
            ++index_;
            state = State::kAfterReturn;
            break;
          case ByteClass::kTab:
          case ByteClass::kLineFeed:
            // Dropped: a line feed alone separates nothing, so an unquoted
            // item runs on into the next line.
            ++index_;
            break;
          case ByteClass::kEndMarker:
            return;  // ends the item unconsumed; nothing after it is read
          default: {
            // A run of kept bytes goes into the item in one append.
            std::size_t end = index_ + 1;
            while (end < block_length_ && IsKeptUnquoted(ClassOf(data[end]))) ++end;
            item.append(data + index_, end - index_);
            index_ = end;
            break;
          }
        }
        break;
      case State::kQuoted: {
        // Every byte up to the next quote is kept: commas, line ends, tabs
        // and Ctrl-Z alike. A quote is never escaped, so the first one closes.
        const std::size_t left = block_length_ - index_;
        const void* quote = std::memchr(data + index_, kQuoteByte, left);
        const std::size_t run =
            quote ? static_cast<std::size_t>(static_cast<const char*>(quote) - (data + index_))
                  : left;
        item.append(data + index_, run);
        index_ += run;
        if (quote) {
          ++index_;
          state = State::kAfterQuote;
        }
        break;
      }
      case State::kAfterQuote:
        switch (ClassOf(data[index_])) {
          case ByteClass::kLineFeed:
          case ByteClass::kBlank:
          case ByteClass::kTab:
            ++index_;
            break;
          case ByteClass::kComma:
            ++index_;
            return;
          case ByteClass::kReturn:
            ++index_;
            state = State::kAfterReturn;
            break;
          default:
            // Not consumed: a quote, Ctrl-Z or any other byte right after a
            // closed item is the first byte of the next item.
            return;
        }
        break;
      case State::kAfterReturn:
        if (ClassOf(data[index_]) == ByteClass::kLineFeed) ++index_;
        return;
    }
  }
}

std::string GameLogReader::read_field() {
  std::string item;
  read_field(item);
  return item;
}

void GameLogReader::read_record(GameLogRecord& record) {
  for (std::string& field : record.fields) read_field(field);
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
