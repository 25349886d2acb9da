// Whether a game log holds a line of exactly 161 fields: the command-line
// tool's test of "is this a game log at all", run beside the reports and
// changing nothing that they read or write.
#pragma once

#include <cstddef>

namespace quillbox {

// Fed the bytes of a game log in order, tells whether any line held 161
// fields: 160 commas outside double quotes before its carriage return, or
// before the end of the data. A quote opens or closes a quoted stretch
// wherever it stands; a line end inside quotes belongs to the item; a
// Ctrl-Z outside quotes ends the data, as it does for the reader.
class LineFieldCheck {
 public:
  static constexpr int kFieldsWanted = 161;

  // Takes the next `size` bytes. Harmless once found or ended.
  void feed(const char* bytes, std::size_t size);
  // The data has ended: the last line counts even without its line end.
  void finish();
  // True once a line of 161 fields was seen.
  bool found() const { return found_; }
  // True once nothing more can change the answer (found, or a Ctrl-Z).
  bool settled() const { return found_ || ended_; }

 private:
  void end_line();

  bool found_ = false;
  bool ended_ = false;
  bool quoted_ = false;
  int commas_ = 0;  // in the current line, outside quotes (counted to one past 160)
};

}  // namespace quillbox
