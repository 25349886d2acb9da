// ScheduleRun: one row of 49 values for every game whose two final scores
// differ as texts: date, day, game of day, day or night, both teams, park,
// both starting pitchers and both batting orders with positions.
#pragma once

#include <cstdint>
#include <string>

#include "click_sequence.h"
#include "csv_row_writer.h"
#include "game_log_reader.h"
#include "notice.h"

namespace quillbox {

// The header row of 49 titles.
void WriteScheduleHeader(CsvRowWriter& writer);

// Reads `reader` to its end, writing one row per game that passes the row
// test, with the progress notices of its first nine records (counted from 1
// in every call). Neither file is closed.
void ScheduleRows(GameLogReader& reader, CsvRowWriter& writer, NoticeSink& notices);

// Progress notices are shown for records 1 to this of each game log.
inline constexpr std::int64_t kScheduleProgressRecords = 9;

// The same for a game log of which `records_before` records were read
// already: the record counter starts from that number, so that a game log
// can be read in parts. Returns the counter after the last record read.
std::int64_t ScheduleRows(GameLogReader& reader, CsvRowWriter& writer, NoticeSink& notices,
                          std::int64_t records_before);

// The closing notice's text: "Finished with " and the game log's name.
std::string ScheduleClosingText(const std::string& game_log_name);

// The whole run: header, rows, reader and writer closed, closing notice.
void ScheduleRun(GameLogReader& reader, CsvRowWriter& writer, const std::string& game_log_name,
                 NoticeSink& notices);

// The schedule program: "Quillbox (Schedules)", "Let's Write a Schedule
// File!!", no first step, ScheduleRun.
ReportProgram ScheduleProgram();

}  // namespace quillbox
