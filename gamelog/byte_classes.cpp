// The portable byte classifier: a table of what each byte marks, one byte at
// a time. The processor-specific classifiers must give exactly its masks.
#include "byte_classes.h"

#include <array>

namespace quillbox {
namespace {

// One bit for each mask that a byte is marked in.
enum Mark : std::uint8_t {
  kQuoteMark = 1,
  kStopMark = 2,
  kCommaMark = 4,
  kReturnMark = 8,
  kLineFeedMark = 16,
  kBlankMark = 32,
};

constexpr std::array<std::uint8_t, 256> MakeMarkTable() {
  std::array<std::uint8_t, 256> table{};
  table['"'] = kQuoteMark;
  table[' '] = kBlankMark;
  table[','] = kStopMark | kCommaMark;
  table['\r'] = kStopMark | kReturnMark;
  table['\n'] = kStopMark | kLineFeedMark;
  table['\t'] = kStopMark;
  table['\x1a'] = kStopMark;
  return table;
}
constexpr std::array<std::uint8_t, 256> kMarkOf = MakeMarkTable();

}  // namespace

void ClassifyBytesPortable(const char* data, std::size_t words, ByteMasks* masks) {
  for (std::size_t w = 0; w < words; ++w) {
    ByteMasks marks{};
    for (unsigned i = 0; i < 64; ++i) {
      const std::uint8_t mark = kMarkOf[static_cast<unsigned char>(data[w * 64 + i])];
      const auto bit = [&](Mark m) { return static_cast<std::uint64_t>((mark & m) != 0) << i; };
      marks.quote |= bit(kQuoteMark);
      marks.stop |= bit(kStopMark);
      marks.comma |= bit(kCommaMark);
      marks.carriage_return |= bit(kReturnMark);
      marks.line_feed |= bit(kLineFeedMark);
      marks.blank |= bit(kBlankMark);
    }
    marks.quote_parity = PrefixXor(marks.quote);
    masks[w] = marks;
  }
}

}  // namespace quillbox
