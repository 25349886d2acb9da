// The byte loop of the test for a line of 161 fields.
#include "line_fields.h"

namespace quillbox {
namespace {

constexpr char kEndMarker = '\x1a';
constexpr int kCommasWanted = LineFieldCheck::kFieldsWanted - 1;

}  // namespace

void LineFieldCheck::feed(const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size && !settled(); ++i) {
    const char byte = bytes[i];
    if (quoted_) {
      quoted_ = byte != '"';
    } else if (byte == '"') {
      quoted_ = true;
    } else if (byte == ',') {
      // Counting stops one past the wanted count: a longer line is no match.
      if (commas_ <= kCommasWanted) ++commas_;
    } else if (byte == '\r') {
      end_line();
    } else if (byte == kEndMarker) {
      finish();
    }
  }
}

void LineFieldCheck::finish() {
  if (settled()) return;
  end_line();
  ended_ = true;
}

void LineFieldCheck::end_line() {
  if (commas_ == kCommasWanted) found_ = true;
  commas_ = 0;
}

}  // namespace quillbox
