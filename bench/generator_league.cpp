// The fictional league: invented team codes, parks and people. Every name
// comes from the two small lists below, drawn by the generator's own stream.
#include "generator_league.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdio>
#include <utility>

namespace quillbox::bench {
namespace {

// Invented towns' codes; the first 15 play in "CL", the others in "PL".
constexpr std::array<const char*, League::kTeams> kTeamCodes = {
    "ALD", "BRW", "CRV", "DNH", "ELM", "FNW", "GLD", "HRB", "IRW", "JSP",
    "KST", "LMF", "MRC", "NTH", "OKV", "PRS", "QRY", "RVL", "SLT", "TRB",
    "UPV", "VSK", "WLD", "XTN", "YRW", "ZNT", "ASG", "BLF", "CDP", "DRF"};

// Only the initial reaches an id, so "Carl" and "Cole" with one surname share a number count.
// Adding, removing or moving an entry changes which names a given seed produces.
constexpr const char* kFirstNames[] = {
    "Aaron", "Adam",  "Alan",   "Albert", "Andre",  "Arthur", "Ben",    "Bill",  "Brad",   "Brian",
    "Carl",  "Casey", "Chris",  "Cole",   "Dale",   "Dan",    "Dave",   "Dean",  "Derek",  "Don",
    "Eddie", "Eli",   "Eric",   "Evan",   "Frank",  "Fred",   "Gary",   "Gene",  "George", "Glenn",
    "Grant", "Hank",  "Harold", "Ian",    "Jack",   "Jake",   "James",  "Jason", "Jeff",   "Jim",
    "Joe",   "John",  "Jose",   "Juan",   "Justin", "Keith",  "Ken",    "Kyle",  "Larry",  "Leon",
    "Luis",  "Mark",  "Matt",   "Mike",   "Nate",   "Nick",   "Oscar",  "Owen",  "Paul",   "Pete",
    "Ralph", "Ray",   "Rick",   "Rob",    "Roger",  "Ron",    "Ryan",   "Sam",   "Scott",  "Sean",
    "Steve", "Ted",   "Tim",    "Tom",    "Tony",   "Travis", "Victor", "Walt",  "Wes",    "Zach"};

constexpr const char* kSurnames[] = {
    "Abbott",  "Adler",   "Ash",    "Barlow", "Bates",  "Beck",    "Bishop", "Bolt",   "Boyd",
    "Brandt",  "Brennan", "Burke",  "Calder", "Carver", "Chase",   "Clay",   "Cobb",   "Cole",
    "Colby",   "Crane",   "Cross",  "Dalton", "Darby",  "Dawes",   "Decker", "Dixon",  "Doyle",
    "Drake",   "Dunn",    "Eames",  "Ellis",  "Emery",  "Farrow",  "Fenn",   "Finch",  "Fisk",
    "Fleming", "Ford",    "Fox",    "Gale",   "Garner", "Gibbs",   "Gill",   "Glover", "Grady",
    "Graves",  "Hale",    "Hanley", "Harlan", "Hart",   "Hayes",   "Hobbs",  "Holt",   "Hooper",
    "Hughes",  "Ingram",  "Irwin",  "Jarvis", "Judd",   "Kane",    "Keller", "Kemp",   "Kerr",
    "Knox",    "Lamb",    "Lane",   "Larkin", "Lee",    "Lowe",    "Lund",   "Lyle",   "Mack",
    "Madden",  "Marsh",   "Mays",   "Mercer", "Monroe", "Moss",    "Nash",   "Neal",   "Noble",
    "Nunez",   "Ochoa",   "Olsen",  "Ortega", "Pace",   "Parrish", "Payne",  "Pike",   "Porter",
    "Quinn",   "Ramos",   "Reyes",  "Rhodes", "Rios",   "Rowe",    "Ruiz",   "Rush",   "Sawyer",
    "Shaw",    "Sims",    "Slade",  "Snow",   "Soto",   "Stark",   "Stone",  "Tate",   "Thorne",
    "Todd",    "Tovar",   "Troy",   "Tucker", "Ure",    "Vance",   "Vaughn", "Vega",   "Wade",
    "Walsh",   "Ward",    "Webb",   "West",   "Wilde",  "Wolfe",   "Wren",   "Yates",  "Yoder",
    "Young",   "Zamora",  "Zell",   "Ng",     "Ott",    "Fry",     "Poe"};

constexpr int kFirstNameCount = static_cast<int>(std::size(kFirstNames));
constexpr int kSurnameCount = static_cast<int>(std::size(kSurnames));

// Fielding positions of the nine regulars: catcher to right field, then the
// designated hitter.
constexpr std::array<int, Team::kRegulars> kRegularPositions = {2, 3, 4, 5, 6, 7, 8, 9, 10};

// Fisher-Yates from the back: each step settles items[i - 1] with a draw from the first i items,
// so every order is equally likely.
template <typename T, std::size_t N>
void Shuffle(std::array<T, N>& items, GeneratorRng& rng) {
  for (std::size_t i = N; i > 1; --i) {
    // The draw may return i - 1 itself, leaving the item in place; leaving that case out would
    // make some orders impossible.
    std::swap(items[i - 1], items[rng.below(static_cast<std::uint32_t>(i))]);
  }
}

}  // namespace

// The order of the draws is part of the result: a draw added or moved here changes everything
// taken from the stream after it.
League::League(GeneratorRng& rng) {
  for (int t = 0; t < kTeams; ++t) {
    Team& team = teams[static_cast<std::size_t>(t)];
    team.code = kTeamCodes[static_cast<std::size_t>(t)];
    team.league = t < kTeamsPerLeague ? "CL" : "PL";
    team.designated_hitter = t < kTeamsPerLeague;
    // Three letters, two digits and the terminating zero take 6 of the 8 bytes.
    char park[8];
    std::snprintf(park, sizeof park, "%s%02d", team.code.c_str(), rng.between(1, 3));
    team.park = park;
    team.manager = new_person(rng, 1);
    fill_roster(team, rng);
  }
  for (auto& umpire : umpires) umpire = new_person(rng, 901);
}

// regulars[i] plays regular_positions[i], so someone who later replaces a regular in turn_over
// inherits both the position and the batting place.
void League::fill_roster(Team& team, GeneratorRng& rng) {
  team.regular_positions = kRegularPositions;
  for (auto& p : team.regulars) p = new_person(rng, 1);
  for (auto& p : team.bench) p = new_person(rng, 1);
  for (auto& p : team.rotation) p = new_person(rng, 1);
  for (auto& p : team.relievers) p = new_person(rng, 1);
  // Start from 0 to 8 in order, so that the shuffle leaves each regular in the batting order
  // exactly once.
  for (int i = 0; i < Team::kRegulars; ++i) team.batting_order[static_cast<std::size_t>(i)] = i;
  Shuffle(team.batting_order, rng);
}

// Replaced people's ids are not given out again, because used_numbers_ keeps its counts across
// seasons. Codes, leagues, parks and positions stay as the constructor set them.
void League::turn_over(GeneratorRng& rng) {
  for (Team& team : teams) {
    for (auto& p : team.regulars) {
      // 150 per mille of nine regulars is about 1.35 new ones a team each season.
      if (rng.chance(150)) p = new_person(rng, 1);
    }
    for (auto& p : team.bench) {
      if (rng.chance(300)) p = new_person(rng, 1);
    }
    for (auto& p : team.rotation) {
      if (rng.chance(200)) p = new_person(rng, 1);
    }
    for (auto& p : team.relievers) {
      if (rng.chance(250)) p = new_person(rng, 1);
    }
    if (rng.chance(120)) team.manager = new_person(rng, 1);
    // The two places may coincide, and then the order stays as it was; a swap keeps every index
    // present once.
    const auto a = rng.below(Team::kRegulars);
    const auto b = rng.below(Team::kRegulars);
    std::swap(team.batting_order[a], team.batting_order[b]);
    team.next_starter = 0;
  }
  for (auto& umpire : umpires) {
    if (rng.chance(60)) umpire = new_person(rng, 901);
  }
}

// Builds the id prefix from a drawn name, then takes the next number of that prefix. The first
// player drawn as "Cole Ash" gives "ash-c001", and "Carl Ash" after him "ash-c002". Only ids are
// unique; two people may share a full name.
Person League::new_person(GeneratorRng& rng, int first_number) {
  for (;;) {
    const std::string first = kFirstNames[rng.below(kFirstNameCount)];
    const std::string last = kSurnames[rng.below(kSurnameCount)];
    std::string prefix;
    for (char c : last) {
      if (prefix.size() == 4) break;
      prefix += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The loop above stops at four letters, so this only ever pads: "Ng" becomes "ng--".
    prefix.resize(4, '-');
    prefix += static_cast<char>(std::tolower(static_cast<unsigned char>(first[0])));
    // Players count from 001 up, umpires from 901 up; a prefix whose numbers
    // have run out is skipped for another draw.
    const std::string key = prefix + (first_number > 1 ? "u" : "p");
    // An existing count is left untouched; a new one starts at 0 for players or 900 for umpires.
    auto [it, added] = used_numbers_.try_emplace(key, first_number - 1);
    (void)added;  // a new prefix starts below its first number
    // Players end at 899 and umpires begin at 901, so their separate counts can't produce the same
    // id.
    const int limit = first_number > 1 ? 999 : 899;
    // Testing before the increment keeps the number at three digits and the id at eight
    // characters.
    if (it->second >= limit) continue;
    ++it->second;
    char id[16];
    std::snprintf(id, sizeof id, "%s%03d", prefix.c_str(), it->second);
    return Person{id, first + " " + last};
  }
}

}  // namespace quillbox::bench
