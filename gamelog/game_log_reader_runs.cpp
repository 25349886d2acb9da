// GameLogReader: runs of items that a report leaves out, skipped from the
// block's marks with bit operations, a word of 64 bytes at a time. Items of
// any other shape are left to the item rules in game_log_reader.cpp.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "byte_classes.h"
#include "game_log_reader.h"

namespace quillbox {
namespace {

// The number of set bits, without the processor's own count (which the
// baseline x86-64 lacks, and a library call would cost more than this).
inline std::uint64_t CountBits(std::uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555;
  bits = (bits & 0x3333333333333333) + ((bits >> 2) & 0x3333333333333333);
  bits = (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0f;
  return (bits * 0x0101010101010101) >> 56;
}

}  // namespace

// A run of items that a report does not keep, found from the marks alone.
// As long as the items are of the common shape that read_common_item takes
// (a quoted text or a run of plain bytes, then a comma, or a carriage return
// with the byte after it in the block), the quotes pair up as opening and
// closing ones, and the item ends are the commas and carriage returns
// outside the pairs. The run is cut before the first item of another shape:
// a quote that opens anywhere but at an item's first byte, a closing quote
// not followed at once by a comma or a carriage return, a line feed outside
// quotes that does not follow a carriage return, a tab or Ctrl-Z outside
// quotes, a blank at an item's first byte. Those items, and any that reach
// the block's end, are left to read_common_item and the rules.
std::size_t GameLogReader::skip_common_items(std::size_t count) {
  const std::size_t length = block_length_;
  const std::size_t words = WordsFor(length);
  std::size_t word = index_ / kWordBytes;
  std::uint64_t from = ~std::uint64_t{0} << (index_ % kWordBytes);
  std::uint64_t starts = std::uint64_t{1} << (index_ % kWordBytes);  // item first bytes
  // All ones while a quoted item runs on into the word. The parities count
  // from each word's first byte: the quotes before the read position in its
  // word are taken out.
  std::uint64_t inside_carry = 0;
  if (const std::size_t bit = index_ % kWordBytes; bit != 0 && word < words) {
    inside_carry = 0 - ((masks_[word].quote_parity >> (bit - 1)) & 1);
  }
  std::uint64_t starts_carry = 0;   // bit 0: the next word's first byte starts an item
  std::uint64_t return_carry = 0;   // bit 0: the last byte was a separating return
  std::uint64_t closing_carry = 0;  // bit 0: the last byte was a closing quote
  std::size_t skipped = 0;
  std::size_t last_separator = 0;
  for (; word < words && skipped < count; ++word, from = ~std::uint64_t{0}) {
    const ByteMasks& m = masks_[word];
    const std::uint64_t quotes = m.quote & from;
    const std::uint64_t inside = m.quote_parity ^ inside_carry;
    inside_carry = static_cast<std::uint64_t>(-static_cast<std::int64_t>(inside >> 63));
    const std::uint64_t outside = ~inside & from;
    const std::uint64_t commas = m.comma & outside;
    std::uint64_t returns = m.carriage_return & outside;
    // A return as the block's last byte: whether a line feed follows is in
    // the next block.
    if (word + 1 == words) returns &= ~(std::uint64_t{1} << ((length - 1) % kWordBytes));
    const std::uint64_t line_feeds = m.line_feed & from;
    const std::uint64_t after_return = (returns << 1) | return_carry;
    const std::uint64_t paired_feeds = line_feeds & after_return;
    starts |= (commas << 1) | (after_return & ~line_feeds) | (paired_feeds << 1) | starts_carry;
    const std::uint64_t closing = quotes & ~inside;
    const std::uint64_t after_closing = (closing << 1) | closing_carry;
    const std::uint64_t tabs_and_ends = m.stop & ~(m.comma | m.carriage_return | m.line_feed);
    std::uint64_t odd = (quotes & inside & ~starts) |  // a quote inside an item
                        (after_closing & ~(m.comma | m.carriage_return)) |  // bytes after a quote
                        (line_feeds & outside & ~paired_feeds) | (tabs_and_ends & outside) |
                        (m.blank & starts);
    starts_carry = ((commas | paired_feeds) >> 63);
    return_carry = returns >> 63;
    closing_carry = closing >> 63;
    starts = 0;
    std::uint64_t separators = commas | returns;
    // Only the items that end before the first odd byte are skipped.
    if (odd != 0) separators &= (odd & (0 - odd)) - 1;
    const auto found = static_cast<std::size_t>(CountBits(separators));
    if (skipped + found < count) {
      skipped += found;
      if (separators != 0) {
        last_separator =
            word * kWordBytes + 63 - static_cast<std::size_t>(std::countl_zero(separators));
      }
    } else {
      for (std::size_t k = skipped + 1; k < count; ++k) separators &= separators - 1;
      last_separator = word * kWordBytes + static_cast<std::size_t>(std::countr_zero(separators));
      skipped = count;
    }
    if (odd != 0) break;
  }
  if (skipped == 0) return 0;
  const char* const data = block_.data();
  index_ = last_separator + 1;
  if (data[last_separator] == '\r' && data[index_] == '\n') ++index_;
  return skipped;
}

}  // namespace quillbox
