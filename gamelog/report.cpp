// The one report run: header, rows, both files closed, closing notices.
// What a report writes is in its description; nothing here knows a report.
#include "report.h"

#include "conversions.h"

namespace quillbox {

void WriteReportHeader(const Report& report, CsvRowWriter& writer) {
  writer.write_row(report.titles);
}

ReportCounts ReadReportRows(const Report& report, GameLogReader& reader, CsvRowWriter& writer,
                            NoticeSink& notices, std::int64_t records_before) {
  ReportCounts counts;
  GameLogRecord record;  // one for every record: the fields left out stay empty
  std::int64_t number = records_before;
  // A progress text copies a field; it is built only to be shown.
  const bool progress_shown = notices.ShowsNotices();
  while (!reader.at_end()) {
    reader.read_record(record, report.used_fields);
    ++counts.records;
    ++number;
    if (progress_shown && number <= report.progress_records)
      notices.ShowNotice(report.progress_text(number, record));
    report.row(record, writer, notices, counts);
  }
  return counts;
}

void RunReport(const Report& report, std::span<const std::string> game_log_names,
               const GameLogRows& rows, CsvRowWriter& writer, NoticeSink& notices,
               NoticeSink& closing) {
  WriteReportHeader(report, writer);
  ReportCounts counts;
  if (game_log_names.empty()) {
    // Nothing to read (an archive without a game log): the header alone, and
    // the counts' closing notice of a report that has one for the whole run.
    (void)writer.close();
    if (!report.closing_after_each_game_log) closing.ShowNotice(report.closing_text(counts, ""));
    return;
  }
  for (std::size_t i = 0; i < game_log_names.size(); ++i) {
    counts += rows(i, notices);
    const bool last = i + 1 == game_log_names.size();
    // A failed write is remembered by the writer; the caller tells the user
    // after the closing notice.
    if (last) (void)writer.close();
    if (last || report.closing_after_each_game_log)
      closing.ShowNotice(report.closing_text(counts, game_log_names[i]));
  }
}

void RunReport(const Report& report, GameLogReader& reader, CsvRowWriter& writer,
               const std::string& game_log_name, NoticeSink& notices) {
  const GameLogRows rows = [&](std::size_t, NoticeSink& run_notices) {
    const ReportCounts counts = ReadReportRows(report, reader, writer, run_notices);
    reader.close();
    return counts;
  };
  RunReport(report, std::span<const std::string>(&game_log_name, 1), rows, writer, notices,
            notices);
}

void SlashedDate(const std::string& yyyymmdd, std::int64_t year_at, std::string& date) {
  date.clear();
  date += Substring(yyyymmdd, year_at + 4, 2);
  date += '/';
  date += Substring(yyyymmdd, year_at + 6, 2);
  date += '/';
  date += Substring(yyyymmdd, year_at, 4);
}

}  // namespace quillbox
