// The comeback report's description: entry test, five-inning lead, one row
// per counted game, the two counts and the closing notice. The counts are
// values of each run; nothing is kept between runs.
#include "comeback_report.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conversions.h"
#include "runs_after_five.h"

namespace quillbox {

namespace {

constexpr std::array<std::string_view, 10> kTitles = {
    "Date of Game",  "VTm",         "VLg",         "HTm",   "HLg",
    "Score After 5", "VLine Score", "HLine Score", "Final", "Comeback"};

// The fields the report reads; the other 152 are read past and dropped. Of
// field 1 only the date's eight bytes are ever looked at, so only they are
// kept: a long field 1 costs no memory.
constexpr std::size_t kDateBytes = 8;
constexpr FieldMask UsedFields() {
  FieldMask mask = {4, 5, 7, 8, 10, 11, 20, 21};
  mask.add_first_bytes(1, kDateBytes);
  return mask;
}
constexpr FieldMask kUsedFields = UsedFields();

// Both teams must have scored more than this in the whole game.
constexpr Real kEntryRuns = 6;
// A lead after five innings counts when it is more than this (6 or more).
constexpr int kLeadOver = 5;

// The line score between one more double quote on each side; the writer adds
// its own, so the report shows two on each side.
std::string WrapLineScore(const std::string& line_score) {
  const std::string quote = CharText(34);
  return quote + line_score + quote;
}

void ComebackRow(const GameLogRecord& record, CsvRowWriter& writer, NoticeSink& notices,
                 ReportCounts& counts) {
  const Real visitor_final = TextToNumber(record.field(10));
  const Real home_final = TextToNumber(record.field(11));
  if (!(visitor_final > kEntryRuns && home_final > kEntryRuns)) return;

  const std::int32_t visitor_after_five = RunsAfterFive(record.field(20), Team::kVisiting, notices);
  const std::int32_t home_after_five = RunsAfterFive(record.field(21), Team::kHome, notices);
  // In 64 bits: two 32-bit runs far apart must not wrap into a small lead.
  const std::int64_t visitor_lead =
      std::int64_t{visitor_after_five} - std::int64_t{home_after_five};
  bool comeback = false;
  if (visitor_lead > kLeadOver) {
    comeback = home_final > visitor_final;
  } else if (-visitor_lead > kLeadOver) {
    comeback = visitor_final > home_final;
  } else {
    return;
  }

  ++counts.down_by_six;
  if (comeback) ++counts.comebacks;

  std::string date;
  SlashedDate(record.field(1), 1, date);
  const std::string score_after_five =
      NumberToText(visitor_after_five) + "-" + NumberToText(home_after_five);
  const std::string final_score = " " + record.field(10) + "- " + record.field(11);
  const std::string visitor_line = WrapLineScore(record.field(20));
  const std::string home_line = WrapLineScore(record.field(21));
  const std::array<std::string_view, kTitles.size()> values = {date,
                                                               record.field(4),
                                                               record.field(5),
                                                               record.field(7),
                                                               record.field(8),
                                                               score_after_five,
                                                               visitor_line,
                                                               home_line,
                                                               final_score,
                                                               comeback ? "Y" : "N"};
  writer.write_row(values);
}

std::string ClosingText(const ReportCounts& counts, const std::string& /*game_log_name*/) {
  return ComebackClosingText(counts);
}

constexpr Report kComebackReport = {
    .used_fields = kUsedFields,
    .titles = kTitles,
    .row = ComebackRow,
    .progress_records = 0,
    .progress_text = nullptr,
    .closing_after_each_game_log = false,
    .closing_text = ClosingText,
};

}  // namespace

const Report& ComebackReport() { return kComebackReport; }

std::string ComebackClosingText(const ReportCounts& counts) {
  const std::string line_feed = CharText(10);
  // 0 counted games give 0/0, the undefined value, which formats as 0.000.
  const Real share = static_cast<Real>(counts.comebacks) / static_cast<Real>(counts.down_by_six);
  std::string text = "Down by 6 after 5: ";
  text += NumberToText(counts.down_by_six);
  text += line_feed;
  text += "Comebacks to win : ";
  text += NumberToText(counts.comebacks);
  text += line_feed;
  text += FormatThreeDecimals(share);
  text += " Percent";
  return text;
}

}  // namespace quillbox
