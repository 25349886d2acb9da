// The failure texts the user is told, in one place: the desktop programs
// show them as notices and the command-line tool writes them to standard
// error, word for word the same. A report's own texts (progress, closing)
// are part of its description.
#pragma once

#include <string>

namespace quillbox {

// The game log `name` could not be opened: "Could not open the game log "
// name LF reason.
inline std::string CouldNotOpenGameLogText(const std::string& name, const std::string& reason) {
  return "Could not open the game log " + name + "\n" + reason;
}

// The report `name` could not be opened: "Could not open the report file "
// name LF reason.
inline std::string CouldNotOpenReportText(const std::string& name, const std::string& reason) {
  return "Could not open the report file " + name + "\n" + reason;
}

// A write to the report `name` fell short: "Could not write all of the
// report file " name LF reason.
inline std::string CouldNotWriteReportText(const std::string& name, const std::string& reason) {
  return "Could not write all of the report file " + name + "\n" + reason;
}

// Reading the game log `name` ended early on a failure: "Could not read all
// of the game log " name LF reason.
inline std::string CouldNotReadGameLogText(const std::string& name, const std::string& reason) {
  return "Could not read all of the game log " + name + "\n" + reason;
}

// The reason when a report, or a game log named again, is the same file as
// the game log `game_log_name` (a link or another path to it): "The file is
// the game log " name ".".
inline std::string SameAsGameLogReason(const std::string& game_log_name) {
  return "The file is the game log " + game_log_name + ".";
}

// The same for a game log that was named before in the same run: "The file
// is the game log " name ", named before.".
inline std::string SameAsGameLogNamedBeforeReason(const std::string& game_log_name) {
  return "The file is the game log " + game_log_name + ", named before.";
}

// The reason when the run ran out of memory while it read a game log (an
// item too long for the memory there is); told by CouldNotReadGameLogText.
inline constexpr const char* kOutOfMemoryReason = "Out of memory.";

// A read of the game log failed and the system gave no reason.
inline constexpr const char* kGameLogUnreadableReason = "The game log could not be read.";

}  // namespace quillbox
