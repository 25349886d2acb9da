// The comeback report: the games in which both teams scored more than six
// runs and one team led by six or more after five innings, one row each,
// with the count of such games and of comebacks in the closing notice.
#pragma once

#include <string>

#include "report.h"

namespace quillbox {

// The description: 10 titles; a row per counted game ("Date of Game", both
// teams and leagues, "Score After 5", both line scores between one more
// double quote on each side, "Final", "Comeback" Y or N); the line-score
// check notices of RunsAfterFive; no progress notices; one closing notice
// after the last game log with the counts of all of them.
const Report& ComebackReport();

// The closing notice's text for `counts`: "Down by 6 after 5: " count LF
// "Comebacks to win : " count LF share " Percent".
std::string ComebackClosingText(const ReportCounts& counts);

}  // namespace quillbox
