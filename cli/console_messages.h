// The command-line tool's own lines on standard error, in the form of the
// Unix tools beside it: "quillbox: " first, one line each. The programs'
// notices (the closing notice, --notices) are written as they stand.
#pragma once

#include <string>

namespace quillbox {

// The program's name at the start of its own messages.
inline constexpr char kProgramName[] = "quillbox";

// "quillbox: " + `notice` with every line feed turned into ": ", on one
// line: a failure told as the desktop programs tell it in a notice.
std::string FailureLine(const std::string& notice);

// "quillbox: warning: NAME: TEXT".
std::string WarningLine(const std::string& name, const std::string& text);

// A usage error: "quillbox: " + `message`, then the line that points to
// --help.
std::string UsageErrorLines(const std::string& message);

// Writes `text`, then a line feed, to standard error. Nothing is left to
// tell a failure of standard error to; the exit status still tells the
// outcome.
void TellLine(const std::string& text);

}  // namespace quillbox
