// Innings and totals of one generated game. The run tables give about four
// and a half runs a team a game, a ten-run inning now and then, and the
// slugfests' big early leads.
#include "generator_game.h"

#include <algorithm>

namespace quillbox::bench {
namespace {

constexpr int kRegulation = 9;
constexpr int kMostInnings = 22;  // still level then: the game is left a tie

enum class GameKind { kNormal, kSlugfest, kCalled, kCalledTie };

// Runs of an ordinary half inning; one in five thousand is a big one.
int OrdinaryInning(GeneratorRng& rng) {
  if (rng.below(5000) == 0) return rng.between(10, 13);
  return rng.pick({7200, 1500, 700, 330, 150, 70, 30, 12, 6, 2});
}

// Runs of a half inning in which the batting team is hitting everything.
int BigInning(GeneratorRng& rng) {
  if (rng.below(150) == 0) return rng.between(10, 12);
  return rng.pick({300, 200, 170, 130, 90, 50, 30, 15, 10, 5});
}

struct Plan {
  GameKind kind = GameKind::kNormal;
  int scheduled = kRegulation;  // innings before a called game stops
  bool visitor_leads_early = false;
};

int InningRuns(GeneratorRng& rng, const Plan& plan, bool visitor, int inning) {
  if (plan.kind != GameKind::kSlugfest) return OrdinaryInning(rng);
  const bool early_side = visitor == plan.visitor_leads_early;
  const bool big = early_side ? inning <= 5 : inning >= 6 && inning <= kRegulation;
  return big ? BigInning(rng) : OrdinaryInning(rng);
}

void Add(TeamInnings& team, int runs, int outs) {
  team.runs.push_back(runs);
  team.total += runs;
  team.batting_outs += outs;
}

// A called tie: the team behind gets the difference in its last inning.
void EvenUp(TeamInnings& behind, int difference) {
  behind.runs.back() += difference;
  behind.total += difference;
}

}  // namespace

PlayedGame PlayGame(GeneratorRng& rng) {
  Plan plan;
  plan.kind = static_cast<GameKind>(rng.pick({9670, 200, 100, 30}));
  plan.visitor_leads_early = rng.chance(500);
  const bool called = plan.kind == GameKind::kCalled || plan.kind == GameKind::kCalledTie;
  if (called) plan.scheduled = rng.between(5, 8);

  PlayedGame game;
  game.called = called;
  TeamInnings& v = game.visitor;
  TeamInnings& h = game.home;
  for (int inning = 1;; ++inning) {
    game.innings = inning;
    Add(v, InningRuns(rng, plan, true, inning), 3);
    if (!called && inning >= kRegulation && h.total > v.total) {
      h.last_unbatted = true;
      Add(h, 0, 0);
      break;
    }
    int runs = InningRuns(rng, plan, false, inning);
    if (!called && inning >= kRegulation && h.total + runs > v.total) {
      // The home team's winning run ends the game; a home run can bring in
      // up to three more.
      const int needed = v.total - h.total + 1;
      Add(h, std::min(runs, needed + 3), rng.between(0, 2));
      break;
    }
    Add(h, runs, 3);
    if (called && inning == plan.scheduled) break;
    if (!called && inning >= kRegulation && h.total != v.total) break;
    if (inning == kMostInnings) break;
  }
  if (plan.kind == GameKind::kCalledTie) {
    if (v.total < h.total) EvenUp(v, h.total - v.total);
    if (h.total < v.total) EvenUp(h, v.total - h.total);
  }
  return game;
}

std::string LineScore(const TeamInnings& team) {
  std::string text;
  const std::size_t count = team.runs.size();
  for (std::size_t i = 0; i < count; ++i) {
    const int runs = team.runs[i];
    if (i + 1 == count && team.last_unbatted) {
      text += 'x';
    } else if (runs >= 10) {
      text += '(';
      text += static_cast<char>('0' + runs / 10 % 10);
      text += static_cast<char>('0' + runs % 10);
      text += ')';
    } else {
      text += static_cast<char>('0' + runs);
    }
  }
  return text;
}

std::array<int, 28> TeamTotals(GeneratorRng& rng, const TeamInnings& own,
                               const TeamInnings& opponent) {
  const int runs = own.total;
  const int hits = runs + rng.between(0, 5) + (runs < 3 ? rng.between(1, 4) : 0);
  const int doubles = rng.between(0, std::min(hits, 4));
  const int triples = hits > doubles && rng.chance(150) ? 1 : 0;
  const int homers = rng.between(0, std::min({hits - doubles - triples, runs, 4}));
  const int rbi = runs - rng.between(0, std::min(runs, 1));
  const int sac_hits = rng.pick({800, 170, 30});
  const int sac_flies = std::min(rbi, rng.pick({750, 220, 30}));
  const int hit_by_pitch = rng.pick({600, 300, 100});
  const int walks = rng.between(0, 7);
  const int intentional = walks > 0 && rng.chance(150) ? 1 : 0;
  const int strikeouts = rng.between(3, 14);
  const int stolen = rng.pick({500, 300, 150, 50});
  const int caught = rng.pick({750, 200, 50});
  const int double_plays_hit = rng.pick({400, 350, 180, 70});
  const int interference = rng.chance(5) ? 1 : 0;
  const int at_bats = std::max(hits, own.batting_outs - sac_hits - sac_flies - caught -
                                         double_plays_hit + hits + rng.between(0, 2));
  const int left_on_base = rng.between(2, 11) + (walks > 4 ? 1 : 0);

  const int allowed = opponent.total;
  const int pitchers = 1 + rng.pick({10, 100, 250, 300, 200, 100, 40});
  const int earned = allowed - rng.between(0, std::min(allowed, 2));
  const int wild_pitches = rng.pick({700, 250, 50});
  const int balks = rng.chance(30) ? 1 : 0;

  const int putouts = opponent.batting_outs;
  const int assists = rng.between(5, 15);
  const int errors = rng.pick({450, 350, 150, 50});
  const int passed_balls = rng.chance(60) ? 1 : 0;
  const int double_plays = rng.pick({300, 400, 200, 100});
  const int triple_plays = rng.chance(2) ? 1 : 0;

  return {at_bats,  hits,         doubles,          triples,      homers,       rbi,
          sac_hits, sac_flies,    hit_by_pitch,     walks,        intentional,  strikeouts,
          stolen,   caught,       double_plays_hit, interference, left_on_base, pitchers,
          earned,   earned,       wild_pitches,     balks,        putouts,      assists,
          errors,   passed_balls, double_plays,     triple_plays};
}

}  // namespace quillbox::bench
