// The x86-64 byte classifiers: SSE2, which every x86-64 processor has, and
// the choice between it and AVX2 (byte_classes_avx2.cpp), made once from
// what the processor and the system report.
#include "byte_classes_x86.h"

#include <emmintrin.h>

#include "byte_classes.h"

namespace quillbox {
namespace {

// The marks of the 16 bytes at `p`, bit i for byte i, into `part` of each
// mask of `marks`.
inline void Classify16(const char* p, unsigned part, ByteMasks& marks) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i comma = _mm_cmpeq_epi8(v, _mm_set1_epi8(','));
  const __m128i cr = _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'));
  const __m128i lf = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
  const __m128i tab_or_end = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')),
                                          _mm_cmpeq_epi8(v, _mm_set1_epi8('\x1a')));
  const __m128i stop = _mm_or_si128(_mm_or_si128(comma, cr), _mm_or_si128(lf, tab_or_end));
  const auto bits = [part](__m128i m) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(m)))
           << (part * 16);
  };
  marks.quote |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
  marks.stop |= bits(stop);
  marks.comma |= bits(comma);
  marks.carriage_return |= bits(cr);
  marks.line_feed |= bits(lf);
  marks.blank |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
}

bool ProcessorHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul");
}

}  // namespace

void ClassifyBytesSse2(const char* data, std::size_t words, ByteMasks* masks) {
  for (std::size_t w = 0; w < words; ++w) {
    ByteMasks marks{};
    for (unsigned part = 0; part < 4; ++part) Classify16(data + w * 64 + part * 16, part, marks);
    marks.quote_parity = PrefixXor(marks.quote);
    masks[w] = marks;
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
