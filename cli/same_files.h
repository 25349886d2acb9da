// Files that must not meet in one run of the command-line tool, found by
// their identity before anything is opened, read or written.
#pragma once

#include <string>
#include <vector>

namespace quillbox {

// The failure, in the words of a notice, when the run must not start: the
// same file named twice as a game log (a FIFO or standard input read twice
// would split its bytes between the two), or a report, or standard output
// for "-", that is one of the game logs (it would be emptied, or grow while
// it is read). Links and other paths lead to the same file. Devices such
// as /dev/null may stand anywhere. "" when the run may start.
std::string SameFileConflict(const std::vector<std::string>& game_logs,
                             const std::string& report_name);

}  // namespace quillbox
