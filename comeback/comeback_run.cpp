// The comeback report run: entry test, five-inning lead, one row per counted
// game, the two run counters and the closing notice. The run never resets
// the counters; the click's first step does.
#include "comeback_run.h"

#include <array>
#include <string_view>

#include "conversions.h"
#include "runs_after_five.h"

namespace quillbox {

thread_local std::int32_t downBySixCount = 0;
thread_local std::int32_t comebackCount = 0;
thread_local std::int16_t visitorRunsAfterFive = 0;
thread_local std::int16_t homeRunsAfterFive = 0;

namespace {

constexpr std::array<std::string_view, 10> kTitles = {
    "Date of Game",  "VTm",         "VLg",         "HTm",   "HLg",
    "Score After 5", "VLine Score", "HLine Score", "Final", "Comeback"};

// The fields the run reads; the other 152 are read past and dropped.
constexpr FieldMask kUsedFields = {1, 4, 5, 7, 8, 10, 11, 20, 21};

// Both teams must have scored more than this in the whole game.
constexpr Real kEntryRuns = 6;
// A lead after five innings counts when it is more than this (6 or more).
constexpr int kLeadOver = 5;

// The texts of one row, kept across records so that their storage is reused.
struct RowTexts {
  std::string date;
  std::string score_after_five;
  std::string visitor_line;
  std::string home_line;
  std::string final_score;
};

// Month "/" day "/" year from a yyyymmdd field 1; short fields give short parts.
void BuildDate(const std::string& field1, std::string& date) {
  date.clear();
  date += Substring(field1, 5, 2);
  date += '/';
  date += Substring(field1, 7, 2);
  date += '/';
  date += Substring(field1, 1, 4);
}

// The line score between one more double quote on each side; the writer adds
// its own, so the report shows two on each side.
void WrapLineScore(const std::string& line_score, const std::string& quote, std::string& out) {
  out.clear();
  out += quote;
  out += line_score;
  out += quote;
}

void WriteRow(CsvRowWriter& writer, const GameLogRecord& record, const RowTexts& texts,
              bool comeback) {
  writer.write_value(texts.date);
  writer.write_separator();
  writer.write_value(record.field(4));
  writer.write_separator();
  writer.write_value(record.field(5));
  writer.write_separator();
  writer.write_value(record.field(7));
  writer.write_separator();
  writer.write_value(record.field(8));
  writer.write_separator();
  writer.write_value(texts.score_after_five);
  writer.write_separator();
  writer.write_value(texts.visitor_line);
  writer.write_separator();
  writer.write_value(texts.home_line);
  writer.write_separator();
  writer.write_value(texts.final_score);
  writer.write_separator();
  writer.write_value(comeback ? "Y" : "N");
  writer.end_row();
}

}  // namespace

void ResetComebackCounters() {
  downBySixCount = 0;
  comebackCount = 0;
}

void WriteComebackHeader(CsvRowWriter& writer) { writer.write_row(kTitles); }

void ComebackRows(GameLogReader& reader, CsvRowWriter& writer, NoticeSink& notices) {
  const std::string quote = CharText(34);
  GameLogRecord record;
  RowTexts texts;
  while (!reader.at_end()) {
    reader.read_record(record, kUsedFields);
    const Real visitor_final = TextToNumber(record.field(10));
    const Real home_final = TextToNumber(record.field(11));
    if (!(visitor_final > kEntryRuns && home_final > kEntryRuns)) continue;

    visitorRunsAfterFive = RunsAfterFive(record.field(20), Team::kVisiting, notices);
    homeRunsAfterFive = RunsAfterFive(record.field(21), Team::kHome, notices);
    // In 32 bits: two 16-bit runs far apart must not wrap into a small lead.
    const int visitor_lead = int{visitorRunsAfterFive} - int{homeRunsAfterFive};
    bool comeback = false;
    if (visitor_lead > kLeadOver) {
      comeback = home_final > visitor_final;
    } else if (-visitor_lead > kLeadOver) {
      comeback = visitor_final > home_final;
    } else {
      continue;
    }

    ++downBySixCount;
    if (comeback) ++comebackCount;

    BuildDate(record.field(1), texts.date);
    texts.score_after_five = NumberToText(visitorRunsAfterFive);
    texts.score_after_five += '-';
    texts.score_after_five += NumberToText(homeRunsAfterFive);
    WrapLineScore(record.field(20), quote, texts.visitor_line);
    WrapLineScore(record.field(21), quote, texts.home_line);
    texts.final_score.assign(" ");
    texts.final_score += record.field(10);
    texts.final_score += "- ";
    texts.final_score += record.field(11);
    WriteRow(writer, record, texts, comeback);
  }
}

std::string ComebackClosingText() {
  const std::string line_feed = CharText(10);
  // 0 counted games give 0/0, the undefined value, which formats as 0.000.
  const Real share = static_cast<Real>(comebackCount) / static_cast<Real>(downBySixCount);
  std::string text = "Down by 6 after 5: ";
  text += NumberToText(downBySixCount);
  text += line_feed;
  text += "Comebacks to win : ";
  text += NumberToText(comebackCount);
  text += line_feed;
  text += FormatThreeDecimals(share);
  text += " Percent";
  return text;
}

void ComebackRun(GameLogReader& reader, CsvRowWriter& writer, const std::string& /*game_log_name*/,
                 NoticeSink& notices) {
  WriteComebackHeader(writer);
  ComebackRows(reader, writer, notices);
  reader.close();
  // A failed write is remembered by the writer; the click sequence tells the
  // user after the closing notice.
  (void)writer.close();
  notices.ShowNotice(ComebackClosingText());
}

ReportProgram ComebackProgram() {
  ReportProgram program;
  program.caption = "Quillbox (Comebacks)";
  program.button_text = "Let's Write a Result File!!";
  program.first_step = ResetComebackCounters;
  program.run = ComebackRun;
  return program;
}

}  // namespace quillbox
