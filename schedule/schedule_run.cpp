// The schedule report run: one row of 49 values per game whose two final
// scores differ as texts, progress notices for the first nine records, and
// the closing notice naming the game log. Nothing is counted in the report.
#include "schedule_run.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "conversions.h"

namespace quillbox {

namespace {

constexpr std::array<std::string_view, 49> kTitles = {
    "Date of Game", "Day",  "Game of Day", "Day/Night", "VTm",  "VLg",  "VGm",  "HTm",  "HLg",
    "Hgm",          "Park", "V_SP",        "VB_1",      "VP_1", "VB_2", "VP_2", "VB_3", "VP_3",
    "VB_4",         "VP_4", "VB_5",        "VP_5",      "VB_6", "VP_6", "VB_7", "VP_7", "VB_8",
    "VP_8",         "VB_9", "VP_9",        "H_SP",      "HB_1", "HP_1", "HB_2", "HP_2", "HB_3",
    "HP_3",         "HB_4", "HP_4",        "HB_5",      "HP_5", "HB_6", "HP_6", "HB_7", "HP_7",
    "HB_8",         "HP_8", "HB_9",        "HP_9"};

// The field behind each of columns 2 to 49. Day comes before game of day;
// of each lineup triple (id, name, position) the name and the position.
constexpr std::array<int, 48> kColumnFields = {
    3,   2,   13,  4,   5,   6,   7,   8,   9,   17,  103,                 // Day .. V_SP
    107, 108, 110, 111, 113, 114, 116, 117, 119, 120, 122, 123, 125, 126,  // VB_1 .. VP_7
    128, 129, 131, 132,                                                    // VB_8 .. VP_9
    105,                                                                   // H_SP
    134, 135, 137, 138, 140, 141, 143, 144, 146, 147, 149, 150, 152, 153,  // HB_1 .. HP_7
    155, 156, 158, 159};                                                   // HB_8 .. HP_9
static_assert(kTitles.back() == "HP_9" && kColumnFields.back() == 159);

// The fields the run reads: field 1 (date and progress), 10 and 11 (the row
// test) and those of the columns; the other 110 are read past and dropped.
constexpr FieldMask UsedFields() {
  FieldMask mask = {1, 10, 11};
  for (const int field : kColumnFields) mask.add(field);
  return mask;
}
constexpr FieldMask kUsedFields = UsedFields();
static_assert(kUsedFields.count() == 51);

// Month "/" day "/" year from field 1: yyyymmdd, or the same digits inside
// double quotes (a tab before the opening quote keeps them in the field).
void BuildDate(const std::string& field1, std::string& date) {
  const bool quoted = FirstCharCode(field1) == 34;
  const std::int64_t shift = quoted ? 1 : 0;
  date.clear();
  date += Substring(field1, 5 + shift, 2);
  date += '/';
  date += Substring(field1, 7 + shift, 2);
  date += '/';
  date += Substring(field1, 1 + shift, 4);
}

std::string ProgressText(std::int64_t counter, const std::string& field1) {
  std::string text = NumberToText(static_cast<Real>(counter));
  text += ' ';
  text += field1;
  text += ' ';
  text += NumberToText(FirstCharCode(field1));
  return text;
}

void WriteRow(CsvRowWriter& writer, const GameLogRecord& record, const std::string& date) {
  writer.write_value(date);
  for (const int field : kColumnFields) {
    writer.write_separator();
    writer.write_value(record.field(field));
  }
  writer.end_row();
}

}  // namespace

void WriteScheduleHeader(CsvRowWriter& writer) { writer.write_row(kTitles); }

void ScheduleRows(GameLogReader& reader, CsvRowWriter& writer, NoticeSink& notices) {
  (void)ScheduleRows(reader, writer, notices, 0);  // each game log counts from 1
}

std::int64_t ScheduleRows(GameLogReader& reader, CsvRowWriter& writer, NoticeSink& notices,
                          std::int64_t records_before) {
  std::int64_t counter = records_before;
  GameLogRecord record;
  std::string date;
  while (!reader.at_end()) {
    reader.read_record(record, kUsedFields);
    ++counter;
    if (counter <= kScheduleProgressRecords)
      notices.ShowNotice(ProgressText(counter, record.field(1)));
    if (TextEquals(record.field(10), record.field(11))) continue;
    BuildDate(record.field(1), date);
    WriteRow(writer, record, date);
  }
  return counter;
}

std::string ScheduleClosingText(const std::string& game_log_name) {
  return "Finished with " + game_log_name;
}

void ScheduleRun(GameLogReader& reader, CsvRowWriter& writer, const std::string& game_log_name,
                 NoticeSink& notices) {
  WriteScheduleHeader(writer);
  ScheduleRows(reader, writer, notices);
  reader.close();
  // A failed write is remembered by the writer; the click sequence tells the
  // user after the closing notice.
  (void)writer.close();
  notices.ShowNotice(ScheduleClosingText(game_log_name));
}

ReportProgram ScheduleProgram() {
  ReportProgram program;
  program.caption = "Quillbox (Schedules)";
  program.button_text = "Let's Write a Schedule File!!";
  program.run = ScheduleRun;
  return program;
}

}  // namespace quillbox
