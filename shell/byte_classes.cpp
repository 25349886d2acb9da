// The portable byte classifier: a table of what each byte marks, one byte at
// a time. The processor-specific classifiers must give exactly its masks.
#include "byte_classes.h"

#include <array>

namespace quillbox {
namespace {

constexpr std::uint8_t kQuoteMark = 1;
constexpr std::uint8_t kStopMark = 2;

constexpr std::array<std::uint8_t, 256> MakeMarkTable() {
  std::array<std::uint8_t, 256> table{};
  table['"'] = kQuoteMark;
  for (const unsigned char stop : {',', '\r', '\n', '\t', '\x1a'}) table[stop] = kStopMark;
  return table;
}
constexpr std::array<std::uint8_t, 256> kMarkOf = MakeMarkTable();

}  // namespace

void ClassifyBytesPortable(const char* data, std::size_t words, ByteMasks* masks) {
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t quote = 0;
    std::uint64_t stop = 0;
    for (unsigned i = 0; i < 64; ++i) {
      const std::uint8_t mark = kMarkOf[static_cast<unsigned char>(data[w * 64 + i])];
      quote |= static_cast<std::uint64_t>(mark & kQuoteMark) << i;
      stop |= static_cast<std::uint64_t>((mark & kStopMark) >> 1) << i;
    }
    masks[w] = {quote, stop};
  }
}

}  // namespace quillbox
