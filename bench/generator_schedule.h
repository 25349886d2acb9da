// A season's schedule for the game-log generator: 54 three-game series per
// team (fewer in older seasons) from the first Thursday on or after 1 April
// into early October, off days between series, a midsummer break and
// rained-out games made up in doubleheaders. Every team plays 162 games (three
// for each of its series), half of them at home or close to it.
#pragma once

#include <cstdint>
#include <vector>

#include "generator_league.h"
#include "generator_rng.h"

namespace quillbox::bench {

// A date of the proleptic Gregorian calendar.
struct CivilDate {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
};

// Days since 1 January 1970 (negative before it) and back.
std::int64_t DaysFromCivil(const CivilDate& date);
CivilDate CivilFromDays(std::int64_t days);
// 0 for Monday up to 6 for Sunday.
int Weekday(std::int64_t days);

struct ScheduledGame {
  std::int64_t days = 0;  // the date, as DaysFromCivil gives it
  int game_of_day = 0;    // 0 alone that day, 1 or 2 in a doubleheader
  int visitor = 0;        // index into League::teams
  int home = 0;
  int crew = 0;            // the series' umpire crew, 0 to kCrews - 1
  int game_in_series = 0;  // 0, 1 or 2: turns the crew's places
};

inline constexpr int kSeriesPerTeam = 54;
inline constexpr int kGamesPerSeason = League::kTeams * kSeriesPerTeam * 3 / 2;  // 2,430
inline constexpr int kCrews = League::kUmpires / 4;

// Who plays how much in a season: the first `teams_per_league` teams of each
// league (1 to 15), each in `series_per_team` three-game series (30 to 54).
// With an odd number of teams the one left over in each slot meets the other
// league's; `interleague` adds now and then a whole slot between the leagues.
struct SeasonPlan {
  int teams_per_league = League::kTeamsPerLeague;
  int series_per_team = kSeriesPerTeam;
  bool interleague = true;
};

// The season of `year` in the order of the game log: by date, within a day
// by the home team's code, a doubleheader's first game before its second.
// The default plan gives every team 162 games, kGamesPerSeason in all.
std::vector<ScheduledGame> ScheduleSeason(int year, const League& league, const SeasonPlan& plan,
                                          GeneratorRng& rng);

}  // namespace quillbox::bench
