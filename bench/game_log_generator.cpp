// The 161 fields of a generated game, in the game log's order: the game and
// its teams, the score and line scores, both teams' totals, umpires,
// managers, decisions, starting pitchers and both line-ups, each written or
// left empty as the season's shape has it.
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
  // A field the record does not know: an empty text or an empty number.
  void unknown_text() {
    text("");
    ++unknowns_;
  }
  void unknown_number() {
    separate();
    ++unknowns_;
  }
  // True while every field so far was known.
  bool complete() const { return unknowns_ == 0; }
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
  int unknowns_ = 0;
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

// Field 14: mostly empty; for a game suspended and finished the next day,
// where, and the score and outs when it stopped.
std::string Suspension(GeneratorRng& rng, const ScheduledGame& game, const Team& home,
                       const PlayedGame& played) {
  if (!rng.chance(2) || played.innings < 6) return "";
  const int at = rng.between(5, played.innings - 1);
  int vs = 0;
  int hs = 0;
  for (int i = 0; i + 1 < at; ++i) {
    vs += played.visitor.runs[static_cast<std::size_t>(i)];
    hs += played.home.runs[static_cast<std::size_t>(i)];
  }
  return DateText(game.days + 1) + "," + home.park + "," + std::to_string(vs) + "," +
         std::to_string(hs) + "," + std::to_string(6 * (at - 1));
}

// Fields 10 to 21: the score, outs, day or night, a suspension, forfeit,
// protest, park, attendance, minutes and both line scores.
void AppendScoreAndPlace(FieldLine& f, GeneratorRng& rng, const SeasonShape& shape,
                         const ScheduledGame& game, const Team& home, const PlayedGame& played) {
  const int v = played.visitor.total;
  const int h = played.home.total;
  f.number(v);
  f.number(h);
  if (Known(rng, shape.outs)) {
    f.number(played.visitor.batting_outs + played.home.batting_outs);
  } else {
    f.unknown_number();
  }
  if (Known(rng, shape.day_night)) {
    f.text(std::string(1, DayOrNight(rng, game)));
  } else {
    f.unknown_text();
  }
  f.text(Suspension(rng, game, home, played));
  f.text("");  // forfeit
  f.text("");  // protest
  if (Known(rng, shape.park)) {
    f.text(home.park);
  } else {
    f.unknown_text();
  }
  if (Known(rng, shape.attendance)) {
    f.number(rng.between(8000, 49000));
  } else {
    f.unknown_number();
  }
  if (Known(rng, shape.minutes)) {
    f.number(17 * played.innings + 2 * (v + h) + rng.between(-15, 30));
  } else {
    f.unknown_number();
  }
  if (Known(rng, shape.line_scores)) {
    f.text(LineScore(played.visitor));
    f.text(LineScore(played.home));
  } else {
    f.unknown_text();
    f.unknown_text();
  }
}

// Fields 22 to 77: both teams' 28 totals, or 56 empty numbers.
void AppendTeamTotals(FieldLine& f, GeneratorRng& rng, const SeasonShape& shape,
                      const PlayedGame& played) {
  if (!Known(rng, shape.team_totals)) {
    for (int i = 0; i < 56; ++i) f.unknown_number();
    return;
  }
  for (int total : TeamTotals(rng, played.visitor, played.home)) f.number(total);
  for (int total : TeamTotals(rng, played.home, played.visitor)) f.number(total);
}

// Fields 78 to 89: the six umpires, those the shape does not name "(none)".
void AppendUmpires(FieldLine& f, const League& league, const SeasonShape& shape,
                   const ScheduledGame& game) {
  const std::size_t crew = static_cast<std::size_t>(game.crew) * 4;
  for (std::size_t place = 0; place < 4; ++place) {
    if (static_cast<int>(place) < shape.umpires) {
      f.person(league.umpires[crew + (place + static_cast<std::size_t>(game.game_in_series)) % 4]);
    } else {
      f.nobody();
    }
  }
  f.nobody();  // left field umpire
  f.nobody();  // right field umpire
}

// Fields 94 to 101: winning, losing and saving pitcher and the batter of
// the winning run; "(none)" for a tie, empty when the shape does not know.
void AppendDecisions(FieldLine& f, GeneratorRng& rng, const SeasonShape& shape,
                     const PlayedGame& played, const Team& visitor, const Team& home,
                     const Person& visitor_starter, const Person& home_starter,
                     const std::array<Slot, 9>& winning_slots) {
  const int v = played.visitor.total;
  const int h = played.home.total;
  if (v == h) {
    for (int i = 0; i < 4; ++i) f.nobody();
    return;
  }
  if (!Known(rng, shape.decisions)) {
    for (int i = 0; i < 8; ++i) f.unknown_text();
    return;
  }
  const bool visitor_won = v > h;
  const Team& winner = visitor_won ? visitor : home;
  const Team& loser = visitor_won ? home : visitor;
  const Person& winning = AnyPitcher(rng, winner, visitor_won ? visitor_starter : home_starter);
  f.person(winning);
  f.person(AnyPitcher(rng, loser, visitor_won ? home_starter : visitor_starter));
  const Person& closer = winner.relievers[0];
  const int margin = visitor_won ? v - h : h - v;
  if (margin <= 3 && &winning != &closer && rng.chance(600)) {
    f.person(closer);
  } else {
    f.nobody();
  }
  if (rng.chance(700)) {
    f.person(*winning_slots[rng.below(9)].player);
  } else {
    f.nobody();
  }
}

enum class LineUpKind { kFull, kShort, kEmpty };

LineUpKind DrawLineUpKind(GeneratorRng& rng, const SeasonShape& shape) {
  if (shape.full_line_ups >= 1000) return LineUpKind::kFull;
  const std::uint32_t draw = rng.below(1000);
  if (draw < shape.full_line_ups) return LineUpKind::kFull;
  if (draw < shape.full_line_ups + shape.short_line_ups) return LineUpKind::kShort;
  return LineUpKind::kEmpty;
}

// The name as a short line-up gives it: the surname alone.
std::string_view Surname(const Person& p) {
  const std::string_view name = p.name;
  return name.substr(name.rfind(' ') + 1);
}

// Nine line-up slots of three fields: id, name and position.
void AppendLineUp(FieldLine& f, LineUpKind kind, const std::array<Slot, 9>& slots) {
  for (const Slot& slot : slots) {
    switch (kind) {
      case LineUpKind::kFull:
        f.person(*slot.player);
        f.number(slot.position);
        break;
      case LineUpKind::kShort:
        f.text(slot.player->id);
        f.text(Surname(*slot.player));
        f.number(slot.position);
        break;
      case LineUpKind::kEmpty:
        f.unknown_text();
        f.unknown_text();
        f.unknown_number();
        break;
    }
  }
}

}  // namespace

GameLogGenerator::GameLogGenerator(std::uint64_t seed, int first_year, Shape shape)
    : rng_(seed), league_(rng_), year_(first_year), shape_(shape) {}

void GameLogGenerator::start_season() {
  if (season_started_) {
    ++year_;
    league_.turn_over(rng_);
  }
  season_started_ = true;
  season_shape_ = ShapeOfSeason(shape_, year_);
  season_ = ScheduleSeason(year_, league_, season_shape_.plan, rng_);
  next_ = 0;
  team_games_.fill(0);
}

void GameLogGenerator::append_next_game(std::string& line) {
  if (!season_started_ || next_ == season_.size()) start_season();
  const SeasonShape& shape = season_shape_;
  const ScheduledGame& game = season_[next_++];
  Team& visitor = league_.teams[static_cast<std::size_t>(game.visitor)];
  Team& home = league_.teams[static_cast<std::size_t>(game.home)];
  const int visitor_game = ++team_games_[static_cast<std::size_t>(game.visitor)];
  const int home_game = ++team_games_[static_cast<std::size_t>(game.home)];
  const PlayedGame played = PlayGame(rng_);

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
  AppendScoreAndPlace(f, rng_, shape, game, home, played);
  AppendTeamTotals(f, rng_, shape, played);
  AppendUmpires(f, league_, shape, game);
  f.person(visitor.manager);
  f.person(home.manager);

  const Person& visitor_starter = Starter(visitor);
  const Person& home_starter = Starter(home);
  const bool dh = home.designated_hitter && shape.designated_hitter;
  const auto visitor_slots = LineUp(rng_, visitor, dh, visitor_starter);
  const auto home_slots = LineUp(rng_, home, dh, home_starter);
  AppendDecisions(f, rng_, shape, played, visitor, home, visitor_starter, home_starter,
                  played.visitor.total > played.home.total ? visitor_slots : home_slots);
  if (Known(rng_, shape.starting_pitchers)) {
    f.person(visitor_starter);
    f.person(home_starter);
  } else {
    for (int i = 0; i < 4; ++i) f.unknown_text();
  }
  const LineUpKind visitor_kind = DrawLineUpKind(rng_, shape);
  const LineUpKind home_kind = DrawLineUpKind(rng_, shape);
  AppendLineUp(f, visitor_kind, visitor_slots);
  AppendLineUp(f, home_kind, home_slots);
  f.text("");  // additional information
  // Acquisition information: "Y" for a record that knows every field, "P" for a partial one.
  f.text(f.complete() ? "Y" : "P");
  f.end();
}

}  // namespace quillbox::bench
