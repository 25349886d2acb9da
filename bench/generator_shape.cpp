// The invented history of the historic shape: four eras before the modern
// one, each with more teams, more games and more of every game written down.
#include "generator_shape.h"

namespace quillbox::bench {
namespace {

constexpr int kNever = 1 << 30;

struct Era {
  int before_year;             // the era ends the season before this one
  int designated_hitter_from;  // the first season with one, kNever for none
  SeasonShape shape;
};

// An era's league before any rate is lowered: every field known, no games
// between the leagues.
Era EraOf(int before_year, int designated_hitter_from, int teams, int series) {
  Era era{before_year, designated_hitter_from, SeasonShape{}};
  era.shape.plan = SeasonPlan{teams, series, /*interleague=*/false};
  return era;
}

Era Pioneer() {
  Era era = EraOf(1900, kNever, 6, 40);
  SeasonShape& s = era.shape;
  s.full_line_ups = 0;
  s.short_line_ups = 150;
  s.line_scores = 950;
  s.outs = 300;
  s.day_night = 600;
  s.park = 950;
  s.attendance = 400;
  s.minutes = 100;
  s.team_totals = 0;
  s.umpires = 1;
  s.decisions = 500;
  s.starting_pitchers = 700;
  return era;
}

Era Early() {
  Era era = EraOf(1930, kNever, 8, 51);
  SeasonShape& s = era.shape;
  s.full_line_ups = 100;
  s.short_line_ups = 500;
  s.line_scores = 990;
  s.outs = 800;
  s.day_night = 900;
  s.attendance = 800;
  s.minutes = 500;
  s.team_totals = 0;
  s.umpires = 2;
  s.decisions = 950;
  s.starting_pitchers = 950;
  return era;
}

Era Middle() {
  Era era = EraOf(1960, kNever, 8, 51);
  SeasonShape& s = era.shape;
  s.full_line_ups = 500;
  s.short_line_ups = 450;
  s.attendance = 950;
  s.minutes = 900;
  s.team_totals = 300;
  s.umpires = 3;
  return era;
}

Era Late() {
  Era era = EraOf(1990, 1975, 12, 54);
  SeasonShape& s = era.shape;
  s.full_line_ups = 950;
  s.short_line_ups = 50;
  s.team_totals = 950;
  return era;
}

}  // namespace

SeasonShape ShapeOfSeason(Shape shape, int year) {
  if (shape == Shape::kModern) return SeasonShape{};
  for (Era era : {Pioneer(), Early(), Middle(), Late()}) {
    if (year < era.before_year) {
      era.shape.designated_hitter = year >= era.designated_hitter_from;
      return era.shape;
    }
  }
  return SeasonShape{};
}

}  // namespace quillbox::bench
