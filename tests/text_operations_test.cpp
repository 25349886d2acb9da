// Substring, find, one-character text, join, length, first-character code
// and text equality: byte-exact operations on counted texts, where a
// position outside the text gives the empty text or 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "conversions.h"

namespace quillbox {
namespace {

// Positions start at 1 and lengths count bytes: start 5 and length 2 in "20190328" take the fifth
// and sixth bytes, "03". A length that runs past the end is cut short, while a start outside the
// text or a negative length gives the empty text.
struct SubstringCase {
  const char* name;
  std::string_view text;
  std::int64_t start;
  std::int64_t length;
  std::string_view expected;
};

TEST(Substring, Cases) {
  // The row with a NUL byte gives its views explicit lengths, since a view made from a plain
  // literal ends at the first NUL. Its literal is split before the b because "\xffb" would be read
  // as one hex escape.
  const SubstringCase cases[] = {
      {"month of a date", "20190328", 5, 2, "03"},
      {"day of a date", "20190328", 7, 2, "28"},
      {"year of a date", "20190328", 1, 4, "2019"},
      {"whole text", "20190328", 1, 8, "20190328"},
      {"runs past the end, shortened", "abc", 3, 5, "c"},
      {"start just past the end", "abc", 4, 1, ""},
      {"start beyond the end", "abc", 5, 1, ""},
      {"start 0", "abc", 0, 2, ""},
      {"length 0", "abc", 1, 0, ""},
      {"empty text", "", 1, 1, ""},
      {"empty text, start 0", "", 0, 0, ""},
      {"negative start", "abc", -1, 2, ""},
      {"negative length", "abc", 1, -1, ""},
      {"huge length", "abc", 2, std::numeric_limits<std::int64_t>::max(), "bc"},
      {"bytes kept as they are",
       std::string_view("a\0\xff"
                        "b",
                        4),
       2, 2, std::string_view("\0\xff", 2)},
  };
  for (const SubstringCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Substring(c.text, c.start, c.length), c.expected);
  }
}

// The expected position counts from the beginning of the text, not from start, and 0 means no
// match: in "a(b(c" a search from 3 gives 4, not 2. An empty look_for matches at start itself.
struct FindCase {
  const char* name;
  std::int64_t start;
  std::string_view text;
  std::string_view look_for;
  std::int64_t expected;
};

TEST(Find, Cases) {
  const FindCase cases[] = {
      {"absent", 1, "010000000", "(", 0},
      {"first character", 1, "(10)0000000", "(", 1},
      {"second character", 1, "0(10)000000", "(", 2},
      {"empty text", 1, "", "(", 0},
      {"from 2 past the first match", 2, "((", "(", 2},
      {"position counts from the beginning", 3, "a(b(c", "(", 4},
      {"match before the start only", 3, "((ab", "(", 0},
      {"start 0", 0, "(", "(", 0},
      {"start at the last character", 4, "abc(", "(", 4},
      {"start beyond the end", 5, "abc(", "(", 0},
      {"longer text to look for", 1, "xxabcab", "ab", 3},
      {"text to look for runs past the end", 6, "xxabcab", "abc", 0},
      {"exact bytes, case counts", 1, "aBc", "b", 0},
      {"empty text to look for", 2, "abc", "", 2},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Find(c.start, c.text, c.look_for), c.expected);
  }
}

TEST(TextOperations, CharTextGivesEveryByte) {
  for (int code = 0; code < 256; ++code) {
    const std::string text = CharText(code);
    ASSERT_EQ(text.size(), 1U);
    // The cast is needed where plain char is signed: byte 200 would otherwise compare as -56.
    EXPECT_EQ(static_cast<unsigned char>(text[0]), code);
    EXPECT_EQ(FirstCharCode(text), code);
  }
  EXPECT_EQ(CharText(34), "\"");
  EXPECT_EQ(CharText(10), "\n");
  // A bare "\0" literal would compare as the empty text, so the one-byte string is built by count.
  EXPECT_EQ(CharText(0), std::string(1, '\0'));
}

TEST(TextOperations, JoinAndLength) {
  const std::string_view nul_text("a\0b", 3);
  EXPECT_EQ(Join("Finished with ", "C:\\GL2019.TXT"), "Finished with C:\\GL2019.TXT");
  EXPECT_EQ(Join("", "x"), "x");
  EXPECT_EQ(Join("x", ""), "x");
  EXPECT_EQ(Join("", ""), "");
  // Both NULs must survive, giving 3 + 3 = 6 bytes; a join that stopped at a NUL would lose the b.
  EXPECT_EQ(Join(nul_text, nul_text), std::string("a\0ba\0b", 6));
  EXPECT_EQ(Join(Join(CharText(34), "2019"), CharText(34)), "\"2019\"");
  const std::string long_text(100000, 'z');
  EXPECT_EQ(Join(long_text, "!").size(), 100001U);
  EXPECT_EQ(Length(""), 0);
  EXPECT_EQ(Length("abc"), 3);
  EXPECT_EQ(Length(nul_text), 3);
  EXPECT_EQ(Length(long_text), 100000);
}

TEST(TextOperations, FirstCharCode) {
  // The empty text gives -1, which keeps it apart from a text whose first byte is NUL and gives 0.
  EXPECT_EQ(FirstCharCode(""), -1);
  EXPECT_EQ(FirstCharCode("20190328"), 50);
  EXPECT_EQ(FirstCharCode("\"2019"), 34);
  // A sign-extended char would turn this byte into -1, the result reserved for the empty text.
  EXPECT_EQ(FirstCharCode("\xff"), 255);
  EXPECT_EQ(FirstCharCode(std::string_view("\0x", 2)), 0);
}

TEST(TextOperations, TextEquals) {
  struct Case {
    std::string_view first;
    std::string_view second;
    bool equal;
  };
  const Case cases[] = {
      {"3", "3", true},      {"3", "03", false},
      {"", "", true},        {"", " ", false},
      {"7", "7 ", false},    {"ab", "AB", false},
      {"abc", "abd", false}, {std::string_view("a\0", 2), "a", false},
  };
  for (const Case& c : cases) {
    // The views are copied into strings so that they can be concatenated; the second row is traced
    // as "3|03".
    SCOPED_TRACE(std::string(c.first) + "|" + std::string(c.second));
    EXPECT_EQ(TextEquals(c.first, c.second), c.equal);
    // Swapping the arguments checks that a shorter text which begins the longer one is unequal
    // from either side.
    EXPECT_EQ(TextEquals(c.second, c.first), c.equal);
  }
}

}  // namespace
}  // namespace quillbox
