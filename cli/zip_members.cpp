// The names of zip archives, whatever library reads their members.
#include "zip_members.h"

#include <algorithm>

namespace quillbox {
namespace {

// Folds only A to Z, whatever the locale; other bytes pass unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `lower` must already be in lower case, as only `text` is folded.
bool SameLetters(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Lower(text[i]) != lower[i]) return false;
  }
  return true;
}

}  // namespace

bool ComesBefore(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
    const auto x = static_cast<unsigned char>(Lower(a[i]));
    const auto y = static_cast<unsigned char>(Lower(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Names equal but for case still get a fixed order: "GL1.TXT" before "gl1.txt".
  return a < b;
}

bool LooksLikeZip(std::string_view first_bytes) {
  // Whole-view equality: `first_bytes` must be exactly four bytes long, or nothing matches.
  return first_bytes == std::string_view("PK\x03\x04", 4) ||
         first_bytes == std::string_view("PK\x05\x06", 4);
}

bool IsGameLogMemberName(std::string_view name) {
  constexpr std::string_view kStart = "gl";
  constexpr std::string_view kEnd = ".txt";
  // The length test comes first so that the subtraction below cannot wrap; "gl.txt", at 6, just
  // passes. A folder prefix fails the start test.
  return name.size() >= kStart.size() + kEnd.size() &&
         SameLetters(name.substr(0, kStart.size()), kStart) &&
         SameLetters(name.substr(name.size() - kEnd.size()), kEnd);
}

}  // namespace quillbox
