// One game of the game-log generator, played inning by inning: the runs of
// every half inning, the line scores they make and the team totals that go
// with them. Knows nothing of teams' names or of the game log's fields.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "generator_rng.h"

namespace quillbox::bench {

// What one team did at bat.
struct TeamInnings {
  std::vector<int> runs;       // runs of each inning it came to bat in
  bool last_unbatted = false;  // home only: the last inning was not needed ("x")
  int total = 0;               // the sum of `runs`
  int batting_outs = 0;        // outs made at bat
};

struct PlayedGame {
  TeamInnings visitor;
  TeamInnings home;
  int innings = 0;      // innings played, extra innings included
  bool called = false;  // stopped early by the weather (after 5 to 8 innings)
};

// Plays one game. Most games run nine innings or more until one team leads
// after a full inning or the home team goes ahead in its last; a few are
// called early, a few of those as ties, and a few are slugfests in which one
// team piles up runs over the first five innings and the other over the last
// four, the games the comeback report looks for.
PlayedGame PlayGame(GeneratorRng& rng);

// A team's line score: one digit per inning, "(NN)" for ten runs or more,
// "x" for a last inning that the home team did not need.
std::string LineScore(const TeamInnings& team);

// A team's 28 totals as the game log lists them: at bats, hits, doubles,
// triples, home runs, runs batted in, sacrifice hits and flies, hit by pitch,
// walks, intentional walks, strikeouts, stolen bases, caught stealing,
// grounded into double plays, catcher's interference, left on base; pitchers
// used, individual and team earned runs, wild pitches, balks; putouts,
// assists, errors, passed balls, double and triple plays.
std::array<int, 28> TeamTotals(GeneratorRng& rng, const TeamInnings& own,
                               const TeamInnings& opponent);

}  // namespace quillbox::bench
