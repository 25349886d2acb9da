// The x86-64 byte classifiers: SSE2, which every x86-64 processor has, and
// the choice between it and AVX2 (byte_classes_avx2.cpp), made once from
// what the processor and the system report.
#include "byte_classes_x86.h"

#include <emmintrin.h>

#include "byte_classes.h"

namespace quillbox {
namespace {

// Bit i set for each of the 16 bytes at `p` that is a quote, and for each
// that stops an unquoted run.
inline void Classify16(const char* p, std::uint32_t& quote, std::uint32_t& stop) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i stops = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))),
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
                   _mm_cmpeq_epi8(v, _mm_set1_epi8('\x1a'))));
  quote = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('"'))));
  stop = static_cast<std::uint32_t>(_mm_movemask_epi8(stops));
}

bool ProcessorHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

}  // namespace

void ClassifyBytesSse2(const char* data, std::size_t words, ByteMasks* masks) {
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t quote = 0;
    std::uint64_t stop = 0;
    for (unsigned part = 0; part < 4; ++part) {
      std::uint32_t q;
      std::uint32_t s;
      Classify16(data + w * 64 + part * 16, q, s);
      quote |= std::uint64_t{q} << (part * 16);
      stop |= std::uint64_t{s} << (part * 16);
    }
    masks[w] = {quote, stop};
  }
}

ByteClassifier FastestByteClassifier() {
  static const ByteClassifier chosen = ProcessorHasAvx2() ? ClassifyBytesAvx2 : ClassifyBytesSse2;
  return chosen;
}

std::vector<NamedClassifier> ByteClassifiersHere() {
  std::vector<NamedClassifier> all = {{"portable", ClassifyBytesPortable},
                                      {"sse2", ClassifyBytesSse2}};
  if (ProcessorHasAvx2()) all.push_back({"avx2", ClassifyBytesAvx2});
  return all;
}

}  // namespace quillbox
