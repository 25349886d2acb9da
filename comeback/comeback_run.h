// ComebackRun: the games in which both teams scored more than six runs and
// one team led by six or more after five innings, one row each, with the
// count of such games and of comebacks in the closing notice.
#pragma once

#include <cstdint>
#include <string>

#include "click_sequence.h"
#include "csv_row_writer.h"
#include "game_log_reader.h"
#include "notice.h"

namespace quillbox {

// The run counters (32 bits, so that they count past 32,767). Set to 0 by the
// first step of every click. Each thread has its own (the desktop programs
// run on one), so that runs over parts of a game log can count side by side.
extern thread_local std::int32_t downBySixCount;  // games trailed by six or more after five
extern thread_local std::int32_t comebackCount;   // those of them the trailing team won
// Five-inning runs of the game being examined.
extern thread_local std::int16_t visitorRunsAfterFive;
extern thread_local std::int16_t homeRunsAfterFive;

// The first step of a click: both run counters to 0.
void ResetComebackCounters();

// The header row of 10 titles.
void WriteComebackHeader(CsvRowWriter& writer);

// Reads `reader` to its end, writing one row per counted game and adding to
// the run counters; the line-score check notices go to `notices`. Neither
// file is closed.
void ComebackRows(GameLogReader& reader, CsvRowWriter& writer, NoticeSink& notices);

// The closing notice's text for the current counters: "Down by 6 after 5: "
// count LF "Comebacks to win : " count LF share " Percent".
std::string ComebackClosingText();

// The whole run: header, rows, reader and writer closed, closing notice.
// The game log's name is not used.
void ComebackRun(GameLogReader& reader, CsvRowWriter& writer, const std::string& game_log_name,
                 NoticeSink& notices);

// The comeback program: "Quillbox (Comebacks)", "Let's Write a Result
// File!!", the counter reset, ComebackRun.
ReportProgram ComebackProgram();

}  // namespace quillbox
