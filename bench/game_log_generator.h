// GameLogGenerator: fictional game logs of any length for benchmarks, the
// sample season and tests. One seed gives the same bytes everywhere: the
// generator draws from its own stream and formats numbers itself.
//
// Every line holds 161 fields and ends with CR LF; text fields stand in
// double quotes, numbers bare, and a field the game's record does not know
// (in the historic shape only) is empty: "" for a text, nothing for a number.
// Games follow the calendar, seasons follow one another (2,430 games each in
// the modern shape), and the runs agree with the line scores.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "generator_league.h"
#include "generator_rng.h"
#include "generator_schedule.h"
#include "generator_shape.h"

namespace quillbox::bench {

class GameLogGenerator {
 public:
  // A log that begins with the season of `first_year` (1 to 9999; later
  // seasons count up from it, past 9999 the dates no longer have 8 digits),
  // each season of the given shape (ShapeOfSeason).
  GameLogGenerator(std::uint64_t seed, int first_year, Shape shape = Shape::kModern);

  // Appends the next game's line, CR LF included, to `line`.
  void append_next_game(std::string& line);

  // The season of the game that append_next_game wrote last, or writes
  // first when it has written none.
  int year() const { return year_; }

  // True when the last game written was its season's last.
  bool season_complete() const { return season_started_ && next_ == season_.size(); }

 private:
  void start_season();

  GeneratorRng rng_;
  League league_;
  int year_;
  Shape shape_;
  SeasonShape season_shape_;
  bool season_started_ = false;
  std::vector<ScheduledGame> season_;
  std::size_t next_ = 0;                          // index into season_
  std::array<int, League::kTeams> team_games_{};  // games played this season
};

}  // namespace quillbox::bench
