// How much a generated season tells. The modern shape names everyone and
// counts everything in every game; the historic shape follows an invented
// history in which older seasons have fewer teams and games and leave many
// fields empty: line-ups unknown or naming players by surname alone, no team
// totals, one umpire, now and then no park or starting pitchers.
#pragma once

#include <cstdint>

#include "generator_schedule.h"

namespace quillbox::bench {

enum class Shape { kModern, kHistoric };

// What one season's games hold. A rate is per mille of games (line-ups: of
// teams' games); 1000 means always, and draws nothing from the stream, so
// that a season whose every rate is 1000 has the modern shape's bytes.
struct SeasonShape {
  SeasonPlan plan;                     // teams and series
  bool designated_hitter = true;       // the first league's home games use one
  std::uint32_t full_line_ups = 1000;  // ids, full names and positions
  std::uint32_t short_line_ups = 0;    // ids, surnames and positions; the rest empty
  std::uint32_t line_scores = 1000;    // both line scores written
  std::uint32_t outs = 1000;           // field 12
  std::uint32_t day_night = 1000;      // field 13
  std::uint32_t park = 1000;           // field 17
  std::uint32_t attendance = 1000;     // field 18
  std::uint32_t minutes = 1000;        // field 19
  std::uint32_t team_totals = 1000;    // fields 22 to 77
  int umpires = 4;                     // named from home plate on; the rest "(none)"
  std::uint32_t decisions = 1000;      // winning and losing pitchers
  std::uint32_t starting_pitchers = 1000;
};

// The shape of the season of `year`. Modern: always everything. Historic:
// before 1900 six teams a league play 120 games each and almost nothing but
// the score and line scores is known; more teams, games and fields follow
// until from 1990 on a season holds what a modern one holds.
SeasonShape ShapeOfSeason(Shape shape, int year);

// True `per_mille` times in a thousand; at 1000 or more always, without a draw.
inline bool Known(GeneratorRng& rng, std::uint32_t per_mille) {
  return per_mille >= 1000 || rng.chance(per_mille);
}

}  // namespace quillbox::bench
