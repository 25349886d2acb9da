// Bulk byte classification for the game-log reader: one bit a byte, 64 bytes
// a word, for the bytes that the item rules single out. It decides nothing
// about items; the reader finds item ends from these bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillbox {

// The bytes of one word of marks.
constexpr std::size_t kWordBytes = 64;
// The words that hold the marks of `bytes` bytes.
constexpr std::size_t WordsFor(std::size_t bytes) { return (bytes + kWordBytes - 1) / kWordBytes; }

// The marks of 64 bytes: bit i stands for byte i of the word.
struct ByteMasks {
  std::uint64_t quote;  // 34, the double quote
  // Bit i set where bytes 0 to i of the word hold an odd number of quotes:
  // the running parity of `quote`, from which the reader pairs the quotes.
  std::uint64_t quote_parity;
  // The bytes that stop a run of kept bytes in an unquoted item: comma (44),
  // carriage return (13), line feed (10), tab (9) and Ctrl-Z (26).
  std::uint64_t stop;
  std::uint64_t comma;
  std::uint64_t carriage_return;
  std::uint64_t line_feed;
  std::uint64_t blank;  // 32

  bool operator==(const ByteMasks&) const = default;
};

// The running parity of `bits`: bit i is the exclusive or of bits 0 to i.
constexpr std::uint64_t PrefixXor(std::uint64_t bits) {
  bits ^= bits << 1;
  bits ^= bits << 2;
  bits ^= bits << 4;
  bits ^= bits << 8;
  bits ^= bits << 16;
  bits ^= bits << 32;
  return bits;
}

// Marks `words` words of 64 bytes from `data` into masks[0 .. words - 1].
// Reads exactly words * 64 bytes, whatever they hold.
using ByteClassifier = void (*)(const char* data, std::size_t words, ByteMasks* masks);

// The same marks byte by byte: runs on every processor, and is the measure
// the other classifiers are tested against.
void ClassifyBytesPortable(const char* data, std::size_t words, ByteMasks* masks);

// The fastest classifier that this processor runs (chosen once, at the first
// call): AVX2 (with the carry-less multiply) where the processor and the
// system have it, else SSE2 on
// x86-64, else the portable one.
ByteClassifier FastestByteClassifier();

struct NamedClassifier {
  const char* name;  // "portable", "sse2", "avx2"
  ByteClassifier classify;
};
// Every classifier that this build holds and this processor runs, the
// portable one first.
std::vector<NamedClassifier> ByteClassifiersHere();

}  // namespace quillbox
