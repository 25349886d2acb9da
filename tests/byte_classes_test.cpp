// Byte classifiers: every one that this build and processor run marks every
// byte value at every place in a word, and any mixture of bytes, exactly as
// the portable one does; and the portable one marks what the rules single out.
#include "byte_classes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quillbox {
namespace {

std::vector<ByteMasks> Marks(ByteClassifier classify, const std::string& bytes) {
  std::vector<ByteMasks> masks(bytes.size() / 64);
  classify(bytes.data(), masks.size(), masks.data());
  return masks;
}

TEST(ByteClassifiers, PortableMarksTheBytesTheItemRulesSingleOut) {
  std::string word(64, 'x');
  word[0] = '"';
  word[3] = '"';
  word[5] = ',';
  word[6] = '\r';
  word[7] = '\n';
  word[8] = '\t';
  word[9] = '\x1a';
  word[10] = ' ';
  word[63] = '"';
  const ByteMasks m = Marks(ClassifyBytesPortable, word)[0];
  EXPECT_EQ(m.quote, 1ULL | 1ULL << 3 | 1ULL << 63);
  EXPECT_EQ(m.quote_parity, 0b111ULL | 1ULL << 63);  // open at 0, closed at 3, open at 63
  EXPECT_EQ(m.stop, 0b11111ULL << 5);
  EXPECT_EQ(m.comma, 1ULL << 5);
  EXPECT_EQ(m.carriage_return, 1ULL << 6);
  EXPECT_EQ(m.line_feed, 1ULL << 7);
  EXPECT_EQ(m.blank, 1ULL << 10);
}

TEST(ByteClassifiers, EveryClassifierMarksEveryByteAtEveryPlaceAsThePortableOne) {
  const std::vector<NamedClassifier> classifiers = ByteClassifiersHere();
  ASSERT_FALSE(classifiers.empty());
  EXPECT_STREQ(classifiers.front().name, "portable");
  // Each byte value alone at each of the 64 places, beside a word of quotes
  // so that the parity runs on across words.
  std::string bytes;
  for (int value = 0; value < 256; ++value) {
    for (int place = 0; place < 64; ++place) {
      std::string word(64, 'x');
      word[static_cast<std::size_t>(place)] = static_cast<char>(value);
      bytes += word;
    }
  }
  bytes += std::string(64, '"');
  // And mixtures drawn mostly from the marked bytes.
  const std::string alphabet = "\",\r\n\t\x1a a\x80\xff";
  std::mt19937 random(641);
  for (int n = 0; n < 64 * 200; ++n) bytes += alphabet[random() % alphabet.size()];
  const std::vector<ByteMasks> expected = Marks(ClassifyBytesPortable, bytes);
  for (const NamedClassifier& classifier : classifiers) {
    SCOPED_TRACE(classifier.name);
    const std::vector<ByteMasks> got = Marks(classifier.classify, bytes);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t w = 0; w < got.size(); ++w) ASSERT_TRUE(got[w] == expected[w]) << "word " << w;
  }
}

TEST(ByteClassifiers, FastestIsOneOfThoseHere) {
  const ByteClassifier fastest = FastestByteClassifier();
  bool here = false;
  for (const NamedClassifier& classifier : ByteClassifiersHere()) {
    here = here || classifier.classify == fastest;
  }
  EXPECT_TRUE(here);
}

}  // namespace
}  // namespace quillbox
