// RunsAfterFive: the runs a team scored in innings 1 to 5, read from its
// line score.
#pragma once

#include <cstdint>
#include <string>

#include "notice_sink.h"

namespace quillbox {

enum class Team { kVisiting, kHome };

// Reads the line score inning by inning from its first character until five
// innings are read or the text ends: a "(" starts an inning that runs to the
// next ")" (or to the end of the text) and is worth text-to-number of the
// characters between; any other character is one inning worth its
// text-to-number value. The sum is rounded to a 32-bit whole number, halves
// to even (as wide as the report's counters). For the home team, a line score whose first "("
// stands at position 1 to 5 first shows the line-score check notice: the line score itself.
std::int32_t RunsAfterFive(const std::string& line_score, Team team, NoticeSink& notices);

}  // namespace quillbox
