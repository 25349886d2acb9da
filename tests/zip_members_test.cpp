// The names of zip archives as the command-line tool reads them: which
// members are game logs, their order, and the signature of an archive.
#include "zip_members.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillbox {
namespace {

// The whole name has to match, with a dot before TXT. The part after GL may be empty, so "GL.TXT"
// passes, while "sub/GL2019.TXT" fails because it begins with the folder.
TEST(ZipMemberNames, GameLogMembersMatchGlStarTxtInAnyCase) {
  const struct {
    const char* name;
    bool game_log;
  } cases[] = {
      {"GL2019.TXT", true},   {"gl2019.txt", true},  {"Gl1871.tXt", true},
      {"GL.TXT", true},       {"GLX.TXT", true},     {"GL2019.TXT.bak", false},
      {"XGL2019.TXT", false}, {"GL2019.CSV", false}, {"G.TXT", false},
      {"GLTXT", false},       {"", false},           {"sub/GL2019.TXT", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsGameLogMemberName(c.name), c.game_log) << c.name;
  }
}

TEST(ZipMemberNames, NameOrderIgnoresTheCaseOfLetters) {
  std::vector<std::string> names = {"GL2003.TXT", "gl2002.txt", "GL2001.TXT", "GL20.TXT",
                                    "gl2001.txt"};
  // std::sort does not keep equal elements in their given order, so ComesBefore has to break the
  // tie between "GL2001.TXT" and "gl2001.txt" for this result to be certain. "GL20.TXT" comes
  // first because '.' (46) sorts below '0' (48).
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return ComesBefore(a, b); });
  EXPECT_EQ(names, (std::vector<std::string>{"GL20.TXT", "GL2001.TXT", "gl2001.txt", "gl2002.txt",
                                             "GL2003.TXT"}));
}

TEST(ZipSignature, LocalHeaderOrEmptyArchiveOnly) {
  EXPECT_TRUE(LooksLikeZip(std::string("PK\x03\x04", 4)));
  EXPECT_TRUE(LooksLikeZip(std::string("PK\x05\x06", 4)));
  EXPECT_FALSE(LooksLikeZip("PK"));
  EXPECT_FALSE(LooksLikeZip(""));
  EXPECT_FALSE(LooksLikeZip("\"201"));
  // The first two bytes match the accepted signatures, so the answer depends on the third and
  // fourth.
  EXPECT_FALSE(LooksLikeZip(std::string("PK\x07\x08", 4)));
}

}  // namespace
}  // namespace quillbox
