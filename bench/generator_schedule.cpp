// The season's calendar and series: dates by whole-number arithmetic on the
// proleptic Gregorian calendar, pairings drawn from the generator's stream.
#include "generator_schedule.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <utility>

namespace quillbox::bench {
namespace {

constexpr int kOffDays = 20;     // between 54 series, besides the midsummer break
constexpr int kBreakAfter = 29;  // of 54 series, the break follows this slot
constexpr int kBreakDays = 3;
constexpr int kOpeningWeekday = 3;  // Thursday

template <typename Items>
void Shuffle(Items& items, GeneratorRng& rng) {
  for (std::size_t i = items.size(); i > 1; --i) {
    std::swap(items[i - 1], items[rng.below(static_cast<std::uint32_t>(i))]);
  }
}

// The series of one slot. Mostly each league plays within itself, with an
// odd number of teams the one left over in each meeting the other league's;
// with `plan.interleague` now and then a whole slot is played between the
// leagues.
std::vector<std::pair<int, int>> PairSlot(const SeasonPlan& plan, GeneratorRng& rng) {
  const auto n = static_cast<std::size_t>(plan.teams_per_league);
  std::vector<int> first(n);
  std::vector<int> second(n);
  for (std::size_t i = 0; i < n; ++i) {
    first[i] = static_cast<int>(i);
    second[i] = League::kTeamsPerLeague + static_cast<int>(i);
  }
  Shuffle(first, rng);
  Shuffle(second, rng);
  std::vector<std::pair<int, int>> pairs;
  if (plan.interleague && rng.chance(100)) {
    for (std::size_t i = 0; i < n; ++i) pairs.emplace_back(first[i], second[i]);
    return pairs;
  }
  for (std::size_t i = 0; i + 1 < n; i += 2) {
    pairs.emplace_back(first[i], first[i + 1]);
    pairs.emplace_back(second[i], second[i + 1]);
  }
  if (n % 2 == 1) pairs.emplace_back(first[n - 1], second[n - 1]);
  return pairs;
}

}  // namespace

std::int64_t DaysFromCivil(const CivilDate& date) {
  const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return CivilDate{year, month, day};
}

int Weekday(std::int64_t days) {
  // 1 January 1970 was a Thursday (3 when Monday is 0).
  return static_cast<int>(((days % 7) + 7 + 3) % 7);
}

std::vector<ScheduledGame> ScheduleSeason(int year, const League& league, const SeasonPlan& plan,
                                          GeneratorRng& rng) {
  assert(plan.teams_per_league >= 1 && plan.teams_per_league <= League::kTeamsPerLeague);
  assert(plan.series_per_team >= 30 && plan.series_per_team <= kSeriesPerTeam);
  std::int64_t day = DaysFromCivil(CivilDate{year, 4, 1});
  while (Weekday(day) != kOpeningWeekday) ++day;

  // A shorter season has as many off days and its break as far in, in proportion.
  const int series = plan.series_per_team;
  const int off_days = kOffDays * series / kSeriesPerTeam;
  const int break_after = kBreakAfter * series / kSeriesPerTeam;
  std::vector<bool> off_after(static_cast<std::size_t>(series));
  for (int placed = 0; placed < off_days;) {
    const int slot = static_cast<int>(rng.below(static_cast<std::uint32_t>(series - 1)));
    if (slot == break_after || off_after[static_cast<std::size_t>(slot)]) continue;
    off_after[static_cast<std::size_t>(slot)] = true;
    ++placed;
  }

  std::array<int, League::kTeams> home_games{};
  std::vector<ScheduledGame> season;
  season.reserve(static_cast<std::size_t>(plan.teams_per_league * series * 3));
  for (int slot = 0; slot < series; ++slot) {
    std::array<int, kCrews> crews{};
    for (int c = 0; c < kCrews; ++c) crews[static_cast<std::size_t>(c)] = c;
    Shuffle(crews, rng);
    const std::size_t slot_begin = season.size();
    int series = 0;
    for (auto [a, b] : PairSlot(plan, rng)) {
      int home = a;
      int visitor = b;
      const int home_a = home_games[static_cast<std::size_t>(a)];
      const int home_b = home_games[static_cast<std::size_t>(b)];
      if (home_b < home_a || (home_b == home_a && rng.chance(500))) std::swap(home, visitor);
      home_games[static_cast<std::size_t>(home)] += 3;
      // A rainout on day 0 or 1 is made up the next day in a doubleheader.
      const int rained_out = rng.chance(35) ? rng.between(0, 1) : -1;
      int game_in_series = 0;
      for (int d = 0; d < 3; ++d) {
        if (d == rained_out) continue;
        const int games_that_day = rained_out >= 0 && d == rained_out + 1 ? 2 : 1;
        for (int g = 1; g <= games_that_day; ++g) {
          season.push_back(ScheduledGame{day + d, games_that_day == 2 ? g : 0, visitor, home,
                                         crews[static_cast<std::size_t>(series)],
                                         game_in_series++});
        }
      }
      ++series;
    }
    std::stable_sort(season.begin() + static_cast<std::ptrdiff_t>(slot_begin), season.end(),
                     [&league](const ScheduledGame& x, const ScheduledGame& y) {
                       if (x.days != y.days) return x.days < y.days;
                       const auto& hx = league.teams[static_cast<std::size_t>(x.home)].code;
                       const auto& hy = league.teams[static_cast<std::size_t>(y.home)].code;
                       if (hx != hy) return hx < hy;
                       return x.game_of_day < y.game_of_day;
                     });
    day += 3;
    if (slot == break_after) {
      day += kBreakDays;
    } else if (off_after[static_cast<std::size_t>(slot)]) {
      day += 1;
    }
  }
  return season;
}

}  // namespace quillbox::bench
