// The runs of innings 1 to 5 read from a line score, every parenthesised
// inning read in full. Keeps nothing between calls; the only effect beside
// the result is the home team's line-score check notice.
#include "runs_after_five.h"

#include <cstddef>
#include <string_view>

#include "conversions.h"

namespace quillbox {

namespace {

constexpr int kInningsRead = 5;
// The check notice is shown when the first "(" stands among these positions.
constexpr std::int64_t kLastCheckedPosition = 5;

}  // namespace

std::int32_t RunsAfterFive(const std::string& line_score, Team team, NoticeSink& notices) {
  if (team == Team::kHome) {
    const std::int64_t first_open = Find(1, line_score, "(");
    if (first_open >= 1 && first_open <= kLastCheckedPosition) notices.ShowNotice(line_score);
  }

  const std::string_view text = line_score;
  Real sum = 0;
  std::size_t at = 0;
  for (int inning = 0; inning < kInningsRead && at < text.size(); ++inning) {
    if (text[at] == '(') {
      // A two-digit (or longer) inning: everything up to the next ")". An
      // unclosed "(" takes the rest of the text as its inning.
      const std::size_t close = text.find(')', at + 1);
      const std::size_t end = close == std::string_view::npos ? text.size() : close;
      sum += TextToNumber(text.substr(at + 1, end - at - 1));
      at = close == std::string_view::npos ? text.size() : close + 1;
    } else {
      // One character, one inning: a digit is its runs, anything else 0.
      sum += TextToNumber(text.substr(at, 1));
      ++at;
    }
  }
  return RoundToInt32(sum);
}

}  // namespace quillbox
