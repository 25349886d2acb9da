// The 161 fields of a generated game, in the game log's order: the game and
// its teams, the score and line scores, both teams' totals, umpires,
// managers, decisions, starting pitchers and both line-ups.
#include "game_log_generator.h"

#include <cassert>
#include <charconv>
#include <string_view>

#include "generator_game.h"

namespace quillbox::bench {
namespace {

constexpr const char* kDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr int kFields = 161;

// Appends fields to a line, a comma before each but the first, and counts them.
class FieldLine {
 public:
  explicit FieldLine(std::string& line) : line_(line) {}

  void text(std::string_view value) {
    separate();
    line_ += '"';
    line_ += value;
    line_ += '"';
  }
  void number(long long value) {
    separate();
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    line_.append(digits, result.ptr);
  }
  void person(const Person& p) {
    text(p.id);
    text(p.name);
  }
  void nobody() {
    text("");
    text("(none)");
  }
  void end() {
    assert(count_ == kFields);
    line_ += "\r\n";
  }

 private:
  void separate() {
    if (count_++ > 0) line_ += ',';
  }

  std::string& line_;
  int count_ = 0;
};

std::string DateText(std::int64_t days) {
  const CivilDate date = CivilFromDays(days);
  char text[16];
  auto put = [&text](int at, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10)
      text[at + i] = static_cast<char>('0' + value % 10);
  };
  put(0, date.year, 4);
  put(4, date.month, 2);
  put(6, date.day, 2);
  return std::string(text, 8);
}

// A line-up slot: who bats there and the position he plays.
struct Slot {
  const Person* player = nullptr;
  int position = 0;
};

// The team's usual order, now and then with a bench player in a regular's
// place or two neighbours swapped; without the designated hitter the DH sits
// and the starting pitcher bats ninth.
std::array<Slot, 9> LineUp(GeneratorRng& rng, const Team& team, bool designated_hitter,
                           const Person& starter) {
  std::array<Slot, 9> slots{};
  std::size_t n = 0;
  unsigned bench_used = 0;
  for (int index : team.batting_order) {
    const auto i = static_cast<std::size_t>(index);
    const int position = team.regular_positions[i];
    if (!designated_hitter && position == 10) continue;
    const Person* player = &team.regulars[i];
    const auto b = rng.below(Team::kBench);
    if (rng.chance(70) && (bench_used & (1u << b)) == 0) {
      bench_used |= 1u << b;
      player = &team.bench[b];
    }
    slots[n++] = Slot{player, position};
  }
  if (!designated_hitter) slots[n++] = Slot{&starter, 1};
  assert(n == slots.size());
  if (rng.chance(100)) {
    const auto i = rng.below(7);
    std::swap(slots[i], slots[i + 1]);
  }
  return slots;
}

const Person& Starter(Team& team) {
  const Person& p = team.rotation[static_cast<std::size_t>(team.next_starter)];
  team.next_starter = (team.next_starter + 1) % Team::kRotation;
  return p;
}

const Person& AnyPitcher(GeneratorRng& rng, const Team& team, const Person& starter) {
  if (rng.chance(600)) return starter;
  return team.relievers[rng.below(Team::kRelievers)];
}

char DayOrNight(GeneratorRng& rng, const ScheduledGame& game) {
  if (Weekday(game.days) == 6) return rng.chance(850) ? 'D' : 'N';
  if (game.game_of_day == 1) return rng.chance(700) ? 'D' : 'N';
  return rng.chance(250) ? 'D' : 'N';
}

}  // namespace

GameLogGenerator::GameLogGenerator(std::uint64_t seed, int first_year)
    : rng_(seed), league_(rng_), year_(first_year) {}

void GameLogGenerator::start_season() {
  if (season_started_) {
    ++year_;
    league_.turn_over(rng_);
  }
  season_started_ = true;
  season_ = ScheduleSeason(year_, league_, rng_);
  next_ = 0;
  team_games_.fill(0);
}

void GameLogGenerator::append_next_game(std::string& line) {
  if (!season_started_ || next_ == season_.size()) start_season();
  const ScheduledGame& game = season_[next_++];
  Team& visitor = league_.teams[static_cast<std::size_t>(game.visitor)];
  Team& home = league_.teams[static_cast<std::size_t>(game.home)];
  const int visitor_game = ++team_games_[static_cast<std::size_t>(game.visitor)];
  const int home_game = ++team_games_[static_cast<std::size_t>(game.home)];
  const PlayedGame played = PlayGame(rng_);
  const int v = played.visitor.total;
  const int h = played.home.total;

  FieldLine f(line);
  f.text(DateText(game.days));
  f.text(std::string(1, static_cast<char>('0' + game.game_of_day)));
  f.text(kDayNames[Weekday(game.days)]);
  f.text(visitor.code);
  f.text(visitor.league);
  f.number(visitor_game);
  f.text(home.code);
  f.text(home.league);
  f.number(home_game);
  f.number(v);
  f.number(h);
  f.number(played.visitor.batting_outs + played.home.batting_outs);
  f.text(std::string(1, DayOrNight(rng_, game)));
  if (rng_.chance(2) && played.innings >= 6) {
    // A game suspended and finished the next day: where, and the score and
    // outs when it stopped.
    const int at = rng_.between(5, played.innings - 1);
    int vs = 0;
    int hs = 0;
    for (int i = 0; i + 1 < at; ++i) {
      vs += played.visitor.runs[static_cast<std::size_t>(i)];
      hs += played.home.runs[static_cast<std::size_t>(i)];
    }
    f.text(DateText(game.days + 1) + "," + home.park + "," + std::to_string(vs) + "," +
           std::to_string(hs) + "," + std::to_string(6 * (at - 1)));
  } else {
    f.text("");
  }
  f.text("");  // forfeit
  f.text("");  // protest
  f.text(home.park);
  f.number(rng_.between(8000, 49000));
  f.number(17 * played.innings + 2 * (v + h) + rng_.between(-15, 30));
  f.text(LineScore(played.visitor));
  f.text(LineScore(played.home));
  for (int total : TeamTotals(rng_, played.visitor, played.home)) f.number(total);
  for (int total : TeamTotals(rng_, played.home, played.visitor)) f.number(total);

  const std::size_t crew = static_cast<std::size_t>(game.crew) * 4;
  for (std::size_t place = 0; place < 4; ++place) {
    f.person(league_.umpires[crew + (place + static_cast<std::size_t>(game.game_in_series)) % 4]);
  }
  f.nobody();  // left field umpire
  f.nobody();  // right field umpire
  f.person(visitor.manager);
  f.person(home.manager);

  const Person& visitor_starter = Starter(visitor);
  const Person& home_starter = Starter(home);
  const bool dh = home.designated_hitter;
  const auto visitor_slots = LineUp(rng_, visitor, dh, visitor_starter);
  const auto home_slots = LineUp(rng_, home, dh, home_starter);
  if (v == h) {
    f.nobody();
    f.nobody();
    f.nobody();
    f.nobody();
  } else {
    const bool visitor_won = v > h;
    const Team& winner = visitor_won ? visitor : home;
    const Team& loser = visitor_won ? home : visitor;
    const Person& winning = AnyPitcher(rng_, winner, visitor_won ? visitor_starter : home_starter);
    f.person(winning);
    f.person(AnyPitcher(rng_, loser, visitor_won ? home_starter : visitor_starter));
    const Person& closer = winner.relievers[0];
    const int margin = visitor_won ? v - h : h - v;
    if (margin <= 3 && &winning != &closer && rng_.chance(600)) {
      f.person(closer);
    } else {
      f.nobody();
    }
    if (rng_.chance(700)) {
      f.person(*(visitor_won ? visitor_slots : home_slots)[rng_.below(9)].player);
    } else {
      f.nobody();
    }
  }
  f.person(visitor_starter);
  f.person(home_starter);
  for (const auto* slots : {&visitor_slots, &home_slots}) {
    for (const Slot& slot : *slots) {
      f.person(*slot.player);
      f.number(slot.position);
    }
  }
  f.text("");   // additional information
  f.text("Y");  // acquisition information
  f.end();
}

}  // namespace quillbox::bench
