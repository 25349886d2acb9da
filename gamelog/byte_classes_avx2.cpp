// The AVX2 byte classifier, 32 bytes a compare, the quote parity by one
// carry-less multiply. This file alone is built for AVX2 and PCLMUL; nothing
// calls it unless the processor has both (byte_classes_x86.cpp).
#include <immintrin.h>

#include "byte_classes_x86.h"

namespace quillbox {
namespace {

// The marks of the 32 bytes at `p`, bit i for byte i, into `half` of each
// mask of `marks`.
inline void Classify32(const char* p, unsigned half, ByteMasks& marks) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i comma = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(','));
  const __m256i cr = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r'));
  const __m256i lf = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'));
  const __m256i tab_or_end = _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\t')),
                                             _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\x1a')));
  const __m256i stop = _mm256_or_si256(_mm256_or_si256(comma, cr), _mm256_or_si256(lf, tab_or_end));
  const auto bits = [half](__m256i m) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(m)))
           << (half * 32);
  };
  marks.quote |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('"')));
  marks.stop |= bits(stop);
  marks.comma |= bits(comma);
  marks.carriage_return |= bits(cr);
  marks.line_feed |= bits(lf);
  marks.blank |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(' ')));
}

}  // namespace

void ClassifyBytesAvx2(const char* data, std::size_t words, ByteMasks* masks) {
  for (std::size_t w = 0; w < words; ++w) {
    ByteMasks marks{};
    Classify32(data + w * 64, 0, marks);
    Classify32(data + w * 64 + 32, 1, marks);
    // Multiplying by all ones without carries sums each bit into every
    // higher one: the running parity.
    const __m128i product = _mm_clmulepi64_si128(
        _mm_cvtsi64_si128(static_cast<long long>(marks.quote)), _mm_set1_epi8(-1), 0);
    marks.quote_parity = static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
    masks[w] = marks;
  }
}

}  // namespace quillbox
