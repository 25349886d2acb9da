// ScheduleRun: one row of 49 values for every game whose two final scores
// differ as texts: date, day, game of day, day or night, both teams, park,
// both starting pitchers and both batting orders with positions.
#pragma once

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

// The closing notice's text: "Finished with " and the game log's name.
std::string ScheduleClosingText(const std::string& game_log_name);

// The whole run: header, rows, reader and writer closed, closing notice.
void ScheduleRun(GameLogReader& reader, CsvRowWriter& writer, const std::string& game_log_name,
                 NoticeSink& notices);

// The schedule program: "Quillbox (Schedules)", "Let's Write a Schedule
// File!!", no first step, ScheduleRun.
ReportProgram ScheduleProgram();

}  // namespace quillbox
