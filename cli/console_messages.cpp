// Forming and writing the command-line tool's own messages.
#include "console_messages.h"

#include "console.h"

namespace quillbox {
namespace {

std::string Prefixed(const std::string& text) { return std::string(kProgramName) + ": " + text; }

}  // namespace

std::string FailureLine(const std::string& notice) {
  std::string line;
  for (const char c : notice) {
    if (c == '\n') {
      // Each line feed is replaced on its own: "a\nb" gives "a: b", and one at the end leaves a
      // trailing ": ".
      line += ": ";
    } else {
      line += c;
    }
  }
  return Prefixed(line);
}

std::string WarningLine(const std::string& name, const std::string& text) {
  return Prefixed("warning: " + name + ": " + text);
}

std::string UsageErrorLines(const std::string& message) {
  // Ends without a line feed, since TellLine adds one to whatever it writes.
  return Prefixed(message) + "\nTry '" + kProgramName + " --help' for more information.";
}

// Text and line feed are joined first, so one call carries the whole line.
void TellLine(const std::string& text) { (void)WriteStandardError(text + "\n"); }

}  // namespace quillbox
