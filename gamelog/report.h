// Report: what one report is, described once (the fields it reads, its
// header, its row, its counts, its progress rule and its closing text), and
// the one run that every front end uses: the desktop programs over one game
// log, the command-line tool over several, in one pass or on threads.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "csv_row_writer.h"
#include "game_log_reader.h"
#include "notice_sink.h"

namespace quillbox {

// What a report counts over the records it reads. Each run returns its own;
// whoever reads a game log in parts or several game logs adds them up.
struct ReportCounts {
  std::int64_t records = 0;      // records read
  std::int32_t down_by_six = 0;  // comeback report: games trailed by six or more after five
  std::int32_t comebacks = 0;    // comeback report: those of them the trailing team won

  ReportCounts& operator+=(const ReportCounts& more) {
    records += more.records;
    down_by_six += more.down_by_six;
    comebacks += more.comebacks;
    return *this;
  }
};

struct Report {
  // The fields that the row, the counts and the notices read; the reader
  // reads past the others and drops them.
  FieldMask used_fields;
  // The header row's titles.
  std::span<const std::string_view> titles;
  // One record: writes its row to `writer` when it has one, shows the
  // record's own notices (not the progress notice) and adds to `counts`
  // (records are counted by the caller).
  void (*row)(const GameLogRecord& record, CsvRowWriter& writer, NoticeSink& notices,
              ReportCounts& counts) = nullptr;
  // The progress rule: before its row, each of records 1 to this of a game
  // log shows the notice progress_text(number, record); 0: no progress.
  std::int64_t progress_records = 0;
  std::string (*progress_text)(std::int64_t number, const GameLogRecord& record) = nullptr;
  // The closing notice: true shows one after each game log, naming it;
  // false one after the last game log with the counts of all of them.
  bool closing_after_each_game_log = false;
  std::string (*closing_text)(const ReportCounts& counts,
                              const std::string& game_log_name) = nullptr;
};

// Writes `report`'s header row.
void WriteReportHeader(const Report& report, CsvRowWriter& writer);

// Reads `reader` to its end, writing the row of every record that has one
// and showing the run's notices. The progress rule counts records on from
// `records_before`, so that a game log can be read in parts; its texts are
// built only when `notices` shows notices. Returns the
// counts of the records read here; neither file is closed.
ReportCounts ReadReportRows(const Report& report, GameLogReader& reader, CsvRowWriter& writer,
                            NoticeSink& notices, std::int64_t records_before = 0);

// One game log's share of a run: reads its rows into the writer, closes the
// game log and returns its counts.
using GameLogRows = std::function<ReportCounts(std::size_t index, NoticeSink& notices)>;

// The whole run over `game_log_names` in order (none: the header alone): the header;
// for each game log its rows by `rows`; the report closed after the last
// one's rows; and the closing notices to `closing`, each after the report
// was closed when it is the last. A failed write is remembered by the
// writer; the caller tells the user after the closing notice. The run's own
// notices go to `notices`.
void RunReport(const Report& report, std::span<const std::string> game_log_names,
               const GameLogRows& rows, CsvRowWriter& writer, NoticeSink& notices,
               NoticeSink& closing);

// The run of a desktop program: the same over the one game log that
// `reader` holds, every notice to `notices`.
void RunReport(const Report& report, GameLogReader& reader, CsvRowWriter& writer,
               const std::string& game_log_name, NoticeSink& notices);

// Month "/" day "/" year from a yyyymmdd text whose year starts at
// position `year_at` (from 1); short texts give short parts.
void SlashedDate(const std::string& yyyymmdd, std::int64_t year_at, std::string& date);

}  // namespace quillbox
