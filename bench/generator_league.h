// The fictional league of the game-log generator: 30 teams in two leagues of
// 15, their parks, managers, rosters and a pool of umpires, with a little
// roster turnover from one season to the next. No game is played here.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "generator_rng.h"

namespace quillbox::bench {

// Anyone the game log names: an id of eight characters ("smitj001") and the
// name as a line-up shows it ("John Smith").
struct Person {
  std::string id;
  std::string name;
};

// One team. Its nine regulars cover fielding positions 2 to 9 and the
// designated hitter (10); `batting_order` lists them in their usual order.
struct Team {
  static constexpr int kRegulars = 9;
  static constexpr int kBench = 4;
  static constexpr int kRotation = 5;
  static constexpr int kRelievers = 8;

  std::string code;                // three capital letters, "ALD"
  std::string league;              // "CL" or "PL"
  std::string park;                // "ALD01"
  bool designated_hitter = false;  // its home games use one
  Person manager;
  std::array<Person, kRegulars> regulars;
  std::array<int, kRegulars> regular_positions{};  // position of regulars[i]
  std::array<int, kRegulars> batting_order{};      // indexes into regulars
  std::array<Person, kBench> bench;
  std::array<Person, kRotation> rotation;
  std::array<Person, kRelievers> relievers;  // relievers[0] is the closer
  int next_starter = 0;                      // index into rotation
};

class League {
 public:
  static constexpr int kTeamsPerLeague = 15;
  static constexpr int kTeams = 2 * kTeamsPerLeague;
  static constexpr int kUmpires = 76;

  // Teams 0 to 14 form the first league ("CL", with the designated hitter),
  // 15 to 29 the second ("PL", pitchers bat).
  explicit League(GeneratorRng& rng);

  // Between two seasons: a few players, managers and umpires are replaced,
  // batting orders shuffled a little and every rotation starts afresh.
  void turn_over(GeneratorRng& rng);

  std::array<Team, kTeams> teams;
  std::array<Person, kUmpires> umpires;

 private:
  // A new person with an id not used before: four letters of the surname
  // (short surnames padded with '-'), the first initial and three digits
  // counted from `first_number`.
  Person new_person(GeneratorRng& rng, int first_number);
  void fill_roster(Team& team, GeneratorRng& rng);

  std::map<std::string, int> used_numbers_;  // id prefix -> last number given
};

}  // namespace quillbox::bench
