// The AVX2 byte classifier, 32 bytes a compare. This file alone is built for
// AVX2; nothing calls it unless the processor has AVX2 (byte_classes_x86.cpp).
#include <immintrin.h>

#include "byte_classes_x86.h"

namespace quillbox {
namespace {

// Bit i of each mask stands for p[i]; all 32 bytes must be readable, at any alignment.
inline void Classify32(const char* p, std::uint32_t& quote, std::uint32_t& stop) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i stops =
      _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(',')),
                                      _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r'))),
                      _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')),
                                                      _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\t'))),
                                      _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\x1a'))));
  // A matching byte compares to 0xFF and movemask gathers the top bits. The unsigned cast keeps a
  // match at byte 31 from sign-extending when the mask is widened.
  quote =
      static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('"'))));
  stop = static_cast<std::uint32_t>(_mm256_movemask_epi8(stops));
}

}  // namespace

// Reads exactly words * 64 bytes and fills one entry of masks per 64; zero words touches neither.
void ClassifyBytesAvx2(const char* data, std::size_t words, ByteMasks* masks) {
  for (std::size_t w = 0; w < words; ++w) {
    std::uint32_t low_quote;
    std::uint32_t low_stop;
    std::uint32_t high_quote;
    std::uint32_t high_stop;
    Classify32(data + w * 64, low_quote, low_stop);
    Classify32(data + w * 64 + 32, high_quote, high_stop);
    // Widened before the shift, as shifting 32 bits by 32 is undefined. A quote at byte 40 is bit
    // 8 of high_quote and lands in bit 40.
    masks[w] = {std::uint64_t{high_quote} << 32 | low_quote,
                std::uint64_t{high_stop} << 32 | low_stop};
  }
}

}  // namespace quillbox
