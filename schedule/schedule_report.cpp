// The schedule report's description: its columns as one table of title and
// field, the row test, the progress notices of the first nine records and
// the closing notice naming the game log. Nothing is counted in the report.
#include "schedule_report.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "conversions.h"

namespace quillbox {

namespace {

struct Column {
  std::string_view title;
  int field;  // the field shown in the column; 0 for the date, made from field 1
};

// Day comes before game of day; of each lineup triple (id, name, position)
// the name and the position.
constexpr std::array<Column, 49> kColumns = {{
    {"Date of Game", 0}, {"Day", 3},    {"Game of Day", 2}, {"Day/Night", 13}, {"VTm", 4},
    {"VLg", 5},          {"VGm", 6},    {"HTm", 7},         {"HLg", 8},        {"Hgm", 9},
    {"Park", 17},        {"V_SP", 103}, {"VB_1", 107},      {"VP_1", 108},     {"VB_2", 110},
    {"VP_2", 111},       {"VB_3", 113}, {"VP_3", 114},      {"VB_4", 116},     {"VP_4", 117},
    {"VB_5", 119},       {"VP_5", 120}, {"VB_6", 122},      {"VP_6", 123},     {"VB_7", 125},
    {"VP_7", 126},       {"VB_8", 128}, {"VP_8", 129},      {"VB_9", 131},     {"VP_9", 132},
    {"H_SP", 105},       {"HB_1", 134}, {"HP_1", 135},      {"HB_2", 137},     {"HP_2", 138},
    {"HB_3", 140},       {"HP_3", 141}, {"HB_4", 143},      {"HP_4", 144},     {"HB_5", 146},
    {"HP_5", 147},       {"HB_6", 149}, {"HP_6", 150},      {"HB_7", 152},     {"HP_7", 153},
    {"HB_8", 155},       {"HP_8", 156}, {"HB_9", 158},      {"HP_9", 159},
}};

constexpr std::array<std::string_view, kColumns.size()> Titles() {
  std::array<std::string_view, kColumns.size()> titles{};
  for (std::size_t i = 0; i < kColumns.size(); ++i) titles[i] = kColumns[i].title;
  return titles;
}
constexpr std::array<std::string_view, kColumns.size()> kTitles = Titles();

// The fields the report reads: field 1 (date and progress), 10 and 11 (the
// row test) and those of the columns; the other 110 are read past and dropped.
constexpr FieldMask UsedFields() {
  FieldMask mask = {1, 10, 11};
  for (const Column& column : kColumns) {
    if (column.field != 0) mask.add(column.field);
  }
  return mask;
}

// Progress notices are shown for records 1 to this of each game log.
constexpr std::int64_t kProgressRecords = 9;

// Month "/" day "/" year from field 1: yyyymmdd, or the same digits inside
// double quotes (a tab before the opening quote keeps them in the field).
void BuildDate(const std::string& field1, std::string& date) {
  const bool quoted = FirstCharCode(field1) == 34;
  SlashedDate(field1, quoted ? 2 : 1, date);
}

std::string ProgressText(std::int64_t number, const GameLogRecord& record) {
  const std::string& field1 = record.field(1);
  std::string text = NumberToText(static_cast<Real>(number));
  text += ' ';
  text += field1;
  text += ' ';
  text += NumberToText(FirstCharCode(field1));
  return text;
}

void ScheduleRow(const GameLogRecord& record, CsvRowWriter& writer, NoticeSink& /*notices*/,
                 ReportCounts& /*counts*/) {
  if (TextEquals(record.field(10), record.field(11))) return;
  std::string date;
  BuildDate(record.field(1), date);
  std::array<std::string_view, kColumns.size()> values;
  for (std::size_t i = 0; i < kColumns.size(); ++i)
    values[i] = kColumns[i].field == 0 ? std::string_view(date) : record.field(kColumns[i].field);
  writer.write_row(values);
}

std::string ClosingText(const ReportCounts& /*counts*/, const std::string& game_log_name) {
  return "Finished with " + game_log_name;
}

constexpr Report kScheduleReport = {
    .used_fields = UsedFields(),
    .titles = kTitles,
    .row = ScheduleRow,
    .progress_records = kProgressRecords,
    .progress_text = ProgressText,
    .closing_after_each_game_log = true,
    .closing_text = ClosingText,
};
static_assert(kScheduleReport.used_fields.count() == 51);

}  // namespace

const Report& ScheduleReport() { return kScheduleReport; }

}  // namespace quillbox
