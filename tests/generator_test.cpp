// The benchmarks' game-log generator: the same seed gives the same bytes and
// the command writes exactly those bytes; every line is a well-formed game
// of 161 fields (read by our own GameLogReader, and split independently
// here); runs agree with line scores; the calendar, day names and team game
// numbers hold; and a season holds the games the two reports look for.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli_workdir.h"
#include "fakes/memory_file.h"
#include "game_log_generator.h"
#include "game_log_reader.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using bench::GameLogGenerator;
using bench::kGamesPerSeason;
using bench::Shape;
using testing::MakeMemoryFile;
using testing::RunResult;
using testing::SameBytes;
using testing::TempDir;
using testing::Workdir;

constexpr int kFields = 161;

std::string Generate(std::uint64_t seed, int first_year, int games, Shape shape = Shape::kModern) {
  GameLogGenerator generator(seed, first_year, shape);
  std::string bytes;
  for (int g = 0; g < games; ++g) generator.append_next_game(bytes);
  return bytes;
}

// Whole seasons, however many games each holds.
std::string GenerateSeasons(std::uint64_t seed, int first_year, int seasons, Shape shape) {
  GameLogGenerator generator(seed, first_year, shape);
  std::string bytes;
  for (int done = 0; done < seasons;) {
    generator.append_next_game(bytes);
    if (generator.season_complete()) ++done;
  }
  return bytes;
}

// One field as it stands on the line, and whether it stood in quotes.
struct RawField {
  std::string text;
  bool quoted = false;
};

// Splits one line (without its CR LF) at the commas outside double quotes:
// an independent reading of the simple form the generator writes.
std::vector<RawField> SplitLine(const std::string& line) {
  std::vector<RawField> fields(1);
  bool in_quotes = false;
  for (char c : line) {
    if (c == '"') {
      in_quotes = !in_quotes;
      fields.back().quoted = true;
    } else if (c == ',' && !in_quotes) {
      fields.emplace_back();
    } else {
      fields.back().text += c;
    }
  }
  return fields;
}

// The lines of `bytes`, each without its CR LF; fails the test on a line
// end of any other kind or a missing last one.
std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "the last line has no CR LF: " << bytes.substr(start, 80);
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  for (const std::string& line : lines) {
    if (line.find_first_of("\r\n") != std::string::npos) {
      ADD_FAILURE() << "a bare CR or LF inside the line: " << line.substr(0, 80);
    }
  }
  return lines;
}

// The runs that a line score stands for: digits, "(NN)", and "x" for none.
// -1 when it holds anything else.
int LineScoreRuns(const std::string& line_score, int& innings) {
  int runs = 0;
  innings = 0;
  for (std::size_t i = 0; i < line_score.size(); ++i, ++innings) {
    const char c = line_score[i];
    if (c >= '0' && c <= '9') {
      runs += c - '0';
    } else if (c == 'x' && i + 1 == line_score.size()) {
      // not batted
    } else if (c == '(' && i + 3 < line_score.size() && line_score[i + 3] == ')' &&
               std::isdigit(static_cast<unsigned char>(line_score[i + 1])) &&
               std::isdigit(static_cast<unsigned char>(line_score[i + 2])) &&
               line_score[i + 1] != '0') {
      runs += (line_score[i + 1] - '0') * 10 + (line_score[i + 2] - '0');
      i += 3;
    } else {
      return -1;
    }
  }
  return runs;
}

// True runs of innings 1 to 5 (parenthesised innings read whole).
int RunsOfFirstFive(const std::string& line_score) {
  int runs = 0;
  int inning = 0;
  for (std::size_t i = 0; i < line_score.size() && inning < 5; ++i, ++inning) {
    if (line_score[i] == '(') {
      runs += std::stoi(line_score.substr(i + 1, 2));
      i += 3;
    } else if (line_score[i] != 'x') {
      runs += line_score[i] - '0';
    }
  }
  return runs;
}

TEST(GameLogGenerator, SameSeedSameBytesOtherSeedOrYearOtherBytes) {
  struct Case {
    const char* name;
    std::uint64_t seed;
    int first_year;
    bool same;
  };
  const std::string reference = Generate(7, 2025, 300);
  const Case cases[] = {
      {"same seed and year", 7, 2025, true},
      {"next seed", 8, 2025, false},
      {"seed 0", 0, 2025, false},
      {"other first year", 7, 2031, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string other = Generate(c.seed, c.first_year, 300);
    EXPECT_EQ(other == reference, c.same);
  }
  // A longer log begins with the bytes of a shorter one.
  EXPECT_EQ(Generate(7, 2025, 500).substr(0, reference.size()), reference);
}

TEST(GameLogGenerator, CommandWritesTheSameBytes) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string options;
    std::uint64_t seed;
    int first_year;
    int games;
  };
  const Case cases[] = {
      {"one game", "--seed 3 --games 1", 3, 2025, 1},
      {"one season by default", "--seed 3", 3, 2025, kGamesPerSeason},
      // Several megabytes: the command writes in chunks of 1 MiB.
      {"two seasons", "--seed 11 --seasons 2 --first-year 1999", 11, 1999, 2 * kGamesPerSeason},
      {"games into the next season", "--seed 11 --games 2500 --first-year 1999", 11, 1999, 2500},
      {"no games", "--games 0", 1, 2025, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = dir.file("GL.txt");
    const std::string command =
        std::string(QUILLBOX_GENERATE_GAME_LOG) + " " + c.options + " -o " + out;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(out, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    EXPECT_TRUE(written == Generate(c.seed, c.first_year, c.games))
        << command << ": " << written.size() << " bytes written";
  }
  // Usage errors are refused with status 2 and write nothing.
  for (const char* options :
       {"--games 5 --seasons 1", "--seed x", "--first-year 0", "--bogus", "--shape old"}) {
    SCOPED_TRACE(options);
    const std::string out = dir.file(std::string("refused") + ".txt");
    const std::string command =
        std::string(QUILLBOX_GENERATE_GAME_LOG) + " " + options + " -o " + out + " 2>/dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << command;
    EXPECT_FALSE(std::ifstream(out).good());
  }
}

// Every line splits into 161 fields; numbers stand bare, everything else in
// quotes. A number may be empty only where `numbers_may_be_empty`.
void ExpectFieldsAsWritten(const std::vector<std::string>& lines, bool numbers_may_be_empty) {
  // Fields that stand bare (numbers): team game numbers, runs, outs,
  // attendance, minutes, the 56 team totals and the 18 fielding positions.
  std::set<int> bare = {6, 9, 10, 11, 12, 18, 19};
  for (int n = 22; n <= 77; ++n) bare.insert(n);
  for (int n = 108; n <= 159; n += 3) bare.insert(n);
  // Team game numbers and runs are always known.
  const std::set<int> always = {6, 9, 10, 11};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<RawField> fields = SplitLine(lines[i]);
    ASSERT_EQ(static_cast<int>(fields.size()), kFields) << "line " << i + 1 << ": " << lines[i];
    for (int n = 1; n <= kFields; ++n) {
      const RawField& f = fields[static_cast<std::size_t>(n - 1)];
      const bool number = bare.count(n) > 0;
      ASSERT_EQ(f.quoted, !number) << "line " << i + 1 << " field " << n;
      if (number) {
        if (!numbers_may_be_empty || always.count(n) > 0) {
          ASSERT_FALSE(f.text.empty()) << "line " << i + 1 << " field " << n;
        }
        ASSERT_EQ(f.text.find_first_not_of("0123456789"), std::string::npos)
            << "line " << i + 1 << " field " << n << ": " << f.text;
      }
    }
  }
}

// Our own reader sees the same games: record k is line k, field for field.
void ExpectReaderAgrees(const std::string& bytes, const std::vector<std::string>& lines,
                        std::size_t block) {
  SCOPED_TRACE(block);
  GameLogReader reader(block);
  ASSERT_TRUE(reader.open(MakeMemoryFile(bytes)));
  GameLogRecord record;
  std::size_t count = 0;
  while (!reader.at_end() && count < lines.size() + 1) {
    reader.read_record(record);
    ASSERT_LT(count, lines.size());
    const std::vector<RawField> fields = SplitLine(lines[count]);
    for (int n = 1; n <= kFields; ++n) {
      ASSERT_EQ(record.field(n), fields[static_cast<std::size_t>(n - 1)].text)
          << "record " << count + 1 << " field " << n;
    }
    ++count;
  }
  EXPECT_EQ(count, lines.size());
  EXPECT_FALSE(reader.failed()) << reader.failure();
}

TEST(GameLogGenerator, EveryLineHoldsOneGameOf161Fields) {
  const int games = kGamesPerSeason + 70;  // into a second season
  const std::string bytes = Generate(2025, 2025, games);
  const std::vector<std::string> lines = CrLfLines(bytes);
  ASSERT_EQ(static_cast<int>(lines.size()), games);
  ExpectFieldsAsWritten(lines, /*numbers_may_be_empty=*/false);
  for (std::size_t block : {std::size_t{128}, std::size_t{65536}}) {
    ExpectReaderAgrees(bytes, lines, block);
  }
}

TEST(GameLogGenerator, RunsAgreeWithLineScores) {
  const std::string bytes = Generate(99, 2025, kGamesPerSeason);
  int extra_innings = 0;
  int parenthesised = 0;
  int unbatted = 0;
  for (const std::string& line : CrLfLines(bytes)) {
    const std::vector<RawField> f = SplitLine(line);
    ASSERT_EQ(static_cast<int>(f.size()), kFields);
    const std::string& visitor_line = f[19].text;
    const std::string& home_line = f[20].text;
    int visitor_innings = 0;
    int home_innings = 0;
    const int v = LineScoreRuns(visitor_line, visitor_innings);
    const int h = LineScoreRuns(home_line, home_innings);
    SCOPED_TRACE(line.substr(0, 120));
    ASSERT_EQ(v, std::stoi(f[9].text)) << visitor_line;
    ASSERT_EQ(h, std::stoi(f[10].text)) << home_line;
    ASSERT_EQ(visitor_innings, home_innings);
    ASSERT_GE(visitor_innings, 5);
    ASSERT_EQ(visitor_line.find('x'), std::string::npos);
    if (visitor_innings > 9) ++extra_innings;
    if ((visitor_line + home_line).find('(') != std::string::npos) ++parenthesised;
    if (home_line.back() == 'x') {
      ++unbatted;
      // The home team skips its last turn at bat only when it is ahead.
      ASSERT_GT(h, v);
      ASSERT_GE(home_innings, 9);
    }
    // A game of nine innings or more ends with a winner unless called a tie.
    if (visitor_innings > 9) {
      ASSERT_NE(v, h);
    }
  }
  EXPECT_GT(extra_innings, 50);
  EXPECT_GT(parenthesised, 0);
  EXPECT_GT(unbatted, 500);
}

TEST(GameLogGenerator, GamesFollowTheCalendarAndCountUpPerTeam) {
  const int seasons = 2;
  const std::string bytes = Generate(5, 2024, seasons * kGamesPerSeason);
  const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::map<std::string, int> team_games;
  std::map<std::string, std::string> league_of;
  std::string previous_date;
  std::vector<RawField> previous;
  int doubleheaders = 0;
  for (const std::string& line : CrLfLines(bytes)) {
    const std::vector<RawField> f = SplitLine(line);
    ASSERT_EQ(static_cast<int>(f.size()), kFields);
    SCOPED_TRACE(line.substr(0, 60));
    const std::string& date = f[0].text;
    ASSERT_EQ(date.size(), 8u);
    const std::chrono::year_month_day ymd{
        std::chrono::year{std::stoi(date.substr(0, 4))},
        std::chrono::month{unsigned(std::stoi(date.substr(4, 2)))},
        std::chrono::day{unsigned(std::stoi(date.substr(6, 2)))}};
    ASSERT_TRUE(ymd.ok());
    ASSERT_GE(ymd.month(), std::chrono::April);
    ASSERT_LE(ymd.month(), std::chrono::October);
    ASSERT_GE(date, previous_date);
    if (date.substr(0, 4) != previous_date.substr(0, 4)) team_games.clear();
    ASSERT_EQ(f[2].text, kDays[std::chrono::weekday{std::chrono::sys_days{ymd}}.c_encoding()]);

    // A doubleheader's second game follows its first: same day, same teams.
    const std::string& game_of_day = f[1].text;
    ASSERT_TRUE(game_of_day == "0" || game_of_day == "1" || game_of_day == "2") << game_of_day;
    if (game_of_day == "2") {
      ++doubleheaders;
      ASSERT_FALSE(previous.empty());
      EXPECT_EQ(previous[1].text, "1");
      EXPECT_EQ(previous[0].text, date);
      EXPECT_EQ(previous[3].text, f[3].text);
      EXPECT_EQ(previous[6].text, f[6].text);
    }
    for (int team_field : {3, 6}) {
      const std::string& team = f[static_cast<std::size_t>(team_field)].text;
      ASSERT_EQ(team.size(), 3u);
      const std::string& league = f[static_cast<std::size_t>(team_field + 1)].text;
      auto [it, added] = league_of.emplace(team, league);
      if (!added) {
        ASSERT_EQ(it->second, league) << team;
      }
      ASSERT_EQ(std::stoi(f[static_cast<std::size_t>(team_field + 2)].text), ++team_games[team])
          << team;
    }
    ASSERT_TRUE(f[12].text == "D" || f[12].text == "N");
    previous_date = date;
    previous = f;
  }
  EXPECT_EQ(league_of.size(), 30u);
  std::set<std::string> leagues;
  for (const auto& [team, league] : league_of) leagues.insert(league);
  EXPECT_EQ(leagues.size(), 2u);
  for (const auto& [team, games] : team_games) EXPECT_EQ(games, 162) << team;
  EXPECT_GT(doubleheaders, 0);
}

TEST(GameLogGenerator, LineUpsNameNineBattersAtTheirPositions) {
  const std::string bytes = Generate(12, 2025, 600);
  for (const std::string& line : CrLfLines(bytes)) {
    const std::vector<RawField> f = SplitLine(line);
    ASSERT_EQ(static_cast<int>(f.size()), kFields);
    SCOPED_TRACE(line.substr(0, 60));
    // Starting pitchers (fields 102 to 105) and the two line-ups (106 to 159).
    for (int first : {106, 133}) {
      const std::string& starter_id = f[first == 106 ? 101 : 103].text;
      std::set<int> positions;
      std::set<std::string> ids;
      for (int slot = 0; slot < 9; ++slot) {
        const auto at = static_cast<std::size_t>(first - 1 + 3 * slot);
        const std::string& id = f[at].text;
        ASSERT_EQ(id.size(), 8u) << id;
        ASSERT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", 0), 5u) << id;
        ASSERT_EQ(id.substr(5).find_first_not_of("0123456789"), std::string::npos) << id;
        ASSERT_NE(f[at + 1].text.find(' '), std::string::npos) << f[at + 1].text;
        const int position = std::stoi(f[at + 2].text);
        ASSERT_TRUE(position >= 1 && position <= 10) << position;
        positions.insert(position);
        ids.insert(id);
        // The pitcher who bats is the starting pitcher.
        if (position == 1) {
          ASSERT_EQ(id, starter_id);
        }
      }
      ASSERT_EQ(positions.size(), 9u);
      ASSERT_EQ(ids.size(), 9u);
      // Positions 1 (pitcher) and 10 (designated hitter) never bat together.
      ASSERT_NE(positions.count(1) + positions.count(10), 2u);
    }
  }
}

TEST(GameLogGenerator, ASeasonHoldsComebackRowsAndTies) {
  const std::string bytes = Generate(2025, 2025, kGamesPerSeason);
  int down_by_six = 0;
  int comebacks = 0;
  int ties = 0;
  for (const std::string& line : CrLfLines(bytes)) {
    const std::vector<RawField> f = SplitLine(line);
    ASSERT_EQ(static_cast<int>(f.size()), kFields);
    const int v = std::stoi(f[9].text);
    const int h = std::stoi(f[10].text);
    if (f[9].text == f[10].text) ++ties;
    if (v <= 6 || h <= 6) continue;
    const int lead = RunsOfFirstFive(f[19].text) - RunsOfFirstFive(f[20].text);
    if (lead >= 6 || lead <= -6) {
      ++down_by_six;
      if ((lead > 0 && h > v) || (lead < 0 && v > h)) ++comebacks;
    }
  }
  // Enough of both kinds for the comeback report to have rows of "Y" and
  // "N", and a few ties for the schedule report's row test, but not many.
  EXPECT_GE(down_by_six, 10);
  EXPECT_GE(comebacks, 3);
  EXPECT_LT(comebacks, down_by_six);
  EXPECT_GE(ties, 1);
  EXPECT_LT(ties, kGamesPerSeason / 100);
}

// The historic shape: fewer teams and games in older seasons and many empty
// fields, the same bytes for the same options, and both reports run on it.

// FNV-1a over the bytes: a short name for a long log.
std::uint64_t Digest(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ULL;
  return hash;
}

TEST(GameLogGeneratorHistoric, SameOptionsSameBytesEverywhere) {
  const std::string reference = GenerateSeasons(4, 1898, 3, Shape::kHistoric);
  EXPECT_TRUE(reference == GenerateSeasons(4, 1898, 3, Shape::kHistoric));
  EXPECT_FALSE(reference == GenerateSeasons(5, 1898, 3, Shape::kHistoric));
  EXPECT_FALSE(reference == GenerateSeasons(4, 1898, 3, Shape::kModern));
  // The bytes every build has written so far (three seasons across the
  // first change of era): a compiler, library or platform that drew or
  // formatted anything differently would show here. Generated inputs are
  // remade whenever these bytes change.
  EXPECT_EQ(Digest(reference), 0x0949f5452b45b624ULL) << reference.size() << " bytes";
  // From 1990 on a season holds what a modern one holds, byte for byte.
  EXPECT_TRUE(Generate(9, 1990, 3000, Shape::kHistoric) == Generate(9, 1990, 3000));
}

TEST(GameLogGeneratorHistoric, CommandWritesTheSameBytes) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string options;
    std::string expected;
  };
  const Case cases[] = {
      {"three whole seasons, however long",
       "--shape historic --seed 4 --first-year 1898 --seasons 3",
       GenerateSeasons(4, 1898, 3, Shape::kHistoric)},
      {"games into the next season", "--shape historic --seed 8 --first-year 1925 --games 1300",
       Generate(8, 1925, 1300, Shape::kHistoric)},
      {"modern by name", "--shape modern --seed 3 --games 50", Generate(3, 2025, 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = dir.file("GL.txt");
    const std::string command =
        std::string(QUILLBOX_GENERATE_GAME_LOG) + " " + c.options + " -o " + out;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(out, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    EXPECT_TRUE(written == c.expected) << command << ": " << written.size() << " bytes written, "
                                       << c.expected.size() << " expected";
  }
}

TEST(GameLogGeneratorHistoric, EveryLineHoldsOneGameOf161Fields) {
  for (int year : {1880, 1915, 1945, 1975}) {
    SCOPED_TRACE(year);
    const std::string bytes =
        Generate(static_cast<std::uint64_t>(year), year, 300, Shape::kHistoric);
    const std::vector<std::string> lines = CrLfLines(bytes);
    ASSERT_EQ(lines.size(), 300u);
    ExpectFieldsAsWritten(lines, /*numbers_may_be_empty=*/true);
    // Empty fields side by side put item ends at every block edge.
    for (std::size_t block : {std::size_t{3}, std::size_t{65536}}) {
      ExpectReaderAgrees(bytes, lines, block);
    }
  }
}

enum class LineUpSeen { kFull, kShort, kEmpty };

// What one team's nine slots (fields `first` to `first` + 26) hold: ids,
// full names and positions; ids, surnames and positions; or nothing at all.
// Fails the test on anything else.
LineUpSeen ReadLineUp(const std::vector<RawField>& f, int first, bool designated_hitter) {
  int empty = 0;
  int full_names = 0;
  std::set<int> positions;
  std::set<std::string> ids;
  for (int slot = 0; slot < 9; ++slot) {
    const auto at = static_cast<std::size_t>(first - 1 + 3 * slot);
    const std::string& id = f[at].text;
    const std::string& name = f[at + 1].text;
    const std::string& position = f[at + 2].text;
    if (id.empty() && name.empty() && position.empty()) {
      ++empty;
      continue;
    }
    EXPECT_EQ(id.size(), 8u) << id;
    EXPECT_FALSE(name.empty()) << id;
    EXPECT_FALSE(position.empty()) << id;
    if (id.size() != 8 || name.empty() || position.empty()) return LineUpSeen::kEmpty;
    const std::size_t blank = name.rfind(' ');
    if (blank != std::string::npos) ++full_names;
    // The id begins with the surname's first four letters, padded with '-'.
    std::string prefix;
    for (char c : name.substr(blank == std::string::npos ? 0 : blank + 1).substr(0, 4)) {
      prefix += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    prefix.resize(4, '-');
    EXPECT_EQ(id.substr(0, 4), prefix) << id << " " << name;
    positions.insert(std::stoi(position));
    ids.insert(id);
  }
  if (empty == 9) return LineUpSeen::kEmpty;
  EXPECT_EQ(empty, 0) << "a line-up known in part";
  EXPECT_TRUE(full_names == 0 || full_names == 9) << full_names << " full names";
  EXPECT_EQ(positions.size(), 9u);
  EXPECT_EQ(ids.size(), 9u);
  // Without the designated hitter the pitcher bats.
  EXPECT_EQ(positions.count(designated_hitter ? 10 : 1), 1u);
  return full_names == 9 ? LineUpSeen::kFull : LineUpSeen::kShort;
}

// What a whole season of the historic shape holds.
struct SeasonSeen {
  int games = 0;
  std::size_t bytes = 0;
  std::map<std::string, int> team_games;  // the last game number of each team
  std::map<LineUpSeen, int> line_ups;
  int without_totals = 0;    // fields 22 to 77 all empty
  int without_park = 0;      // field 17
  int without_starters = 0;  // fields 102 to 105
  int second_umpire = 0;     // field 80 names someone
  int partial = 0;           // field 161 is "P"
};

SeasonSeen ReadHistoricSeason(int year) {
  SeasonSeen seen;
  const std::string bytes =
      GenerateSeasons(static_cast<std::uint64_t>(year), year, 1, Shape::kHistoric);
  seen.bytes = bytes.size();
  for (const std::string& line : CrLfLines(bytes)) {
    const std::vector<RawField> f = SplitLine(line);
    if (f.size() != static_cast<std::size_t>(kFields)) {
      ADD_FAILURE() << line;
      break;
    }
    ++seen.games;
    EXPECT_EQ(f[0].text.substr(0, 4), std::to_string(year));
    for (int team_field : {3, 6}) {
      int& last = seen.team_games[f[static_cast<std::size_t>(team_field)].text];
      EXPECT_EQ(std::stoi(f[static_cast<std::size_t>(team_field + 2)].text), ++last);
    }
    // The home team's league decides the designated hitter: the first one
    // ("CL") uses it in the seasons that have it.
    const bool dh = f[7].text == "CL" && year >= 1975;
    ++seen.line_ups[ReadLineUp(f, 106, dh)];
    ++seen.line_ups[ReadLineUp(f, 133, dh)];
    bool totals = false;
    for (std::size_t n = 22; n <= 77; ++n) totals = totals || !f[n - 1].text.empty();
    if (!totals) ++seen.without_totals;
    if (f[16].text.empty()) ++seen.without_park;
    if (f[101].text.empty() && f[103].text.empty()) ++seen.without_starters;
    if (!f[79].text.empty()) ++seen.second_umpire;
    if (f[160].text == "P") ++seen.partial;
  }
  return seen;
}

TEST(GameLogGeneratorHistoric, OlderSeasonsHaveFewerGamesAndEmptierFields) {
  struct Case {
    int year;
    bool full;    // some line-ups with full names
    bool short_;  // some by surname only
    bool empty;   // some unknown
    bool totals;  // some games with team totals
  };
  const Case cases[] = {
      {1880, false, true, true, false}, {1915, true, true, true, false},
      {1945, true, true, true, true},   {1975, true, true, false, true},
      {1995, true, false, false, true},
  };
  std::size_t previous_bytes_per_game = 0;
  int previous_games = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    const SeasonSeen seen = ReadHistoricSeason(c.year);
    // Every team of the season plays as many games as every other.
    std::set<int> games_per_team;
    for (const auto& [team, games] : seen.team_games) games_per_team.insert(games);
    EXPECT_EQ(games_per_team.size(), 1u);
    EXPECT_EQ(seen.games * 2, *games_per_team.begin() * static_cast<int>(seen.team_games.size()));
    EXPECT_GE(seen.games, previous_games);
    const std::size_t bytes_per_game = seen.bytes / static_cast<std::size_t>(seen.games);
    EXPECT_GT(bytes_per_game, previous_bytes_per_game);
    previous_games = seen.games;
    previous_bytes_per_game = bytes_per_game;

    auto kinds = seen.line_ups;  // a copy: [] adds the kinds not seen
    EXPECT_EQ(kinds[LineUpSeen::kFull] > 0, c.full) << kinds[LineUpSeen::kFull];
    EXPECT_EQ(kinds[LineUpSeen::kShort] > 0, c.short_) << kinds[LineUpSeen::kShort];
    EXPECT_EQ(kinds[LineUpSeen::kEmpty] > 0, c.empty) << kinds[LineUpSeen::kEmpty];
    if (c.totals) {
      EXPECT_LT(seen.without_totals, seen.games);
    } else {
      EXPECT_EQ(seen.without_totals, seen.games);
    }
    if (c.year < 1990) {
      EXPECT_GT(seen.partial, 0);
    } else {
      EXPECT_EQ(seen.games, kGamesPerSeason);
      EXPECT_EQ(seen.partial, 0);
    }
  }
  // The oldest seasons: a third of a modern season's games, one umpire, now
  // and then no park or starting pitchers.
  const SeasonSeen oldest = ReadHistoricSeason(1885);
  EXPECT_LT(oldest.games, kGamesPerSeason / 3);
  EXPECT_EQ(oldest.second_umpire, 0);
  EXPECT_GT(oldest.without_park, 0);
  EXPECT_GT(oldest.without_starters, 0);
}

TEST(GameLogGeneratorHistoric, ReportsRunOnIt) {
  Workdir dir;
  std::vector<std::string> logs;
  std::string all;
  for (int year : {1888, 1921, 1952}) {
    const std::string name = "GL" + std::to_string(year) + ".txt";
    const std::string bytes =
        GenerateSeasons(static_cast<std::uint64_t>(year), year, 1, Shape::kHistoric);
    dir.Write(name, bytes);
    logs.push_back(name);
    all += bytes;
  }
  // What the reports should find, read from the lines independently.
  int scheduled = 0;
  int empty_visitor_line_ups = 0;
  int comebacks_considered = 0;
  for (const std::string& line : CrLfLines(all)) {
    const std::vector<RawField> f = SplitLine(line);
    ASSERT_EQ(static_cast<int>(f.size()), kFields);
    if (f[9].text != f[10].text) {
      ++scheduled;
      if (f[106].text.empty()) ++empty_visitor_line_ups;  // the first batter's name
    }
    if (std::stoi(f[9].text) > 6 && std::stoi(f[10].text) > 6) {
      const int lead = RunsOfFirstFive(f[19].text) - RunsOfFirstFive(f[20].text);
      if (lead >= 6 || lead <= -6) ++comebacks_considered;
    }
  }
  ASSERT_GT(empty_visitor_line_ups, 0);
  ASSERT_GT(comebacks_considered, 0);

  struct Case {
    const char* report;
    int rows;  // besides the header
  };
  for (const Case& c : {Case{"schedule", scheduled}, Case{"comeback", comebacks_considered}}) {
    SCOPED_TRACE(c.report);
    std::vector<std::string> one = {c.report, "--threads", "1", "-o", "one.csv"};
    one.insert(one.end(), logs.begin(), logs.end());
    // Several threads: chunk edges fall among the empty fields.
    std::vector<std::string> many = {c.report, "--threads", "4", "-o", "many.csv"};
    many.insert(many.end(), logs.begin(), logs.end());
    const RunResult one_run = dir.Run(one);
    const RunResult many_run = dir.Run(many);
    ASSERT_EQ(one_run.exit_status, 0) << one_run;
    ASSERT_EQ(many_run.exit_status, 0) << many_run;
    EXPECT_EQ(many_run.err, one_run.err);
    const std::string report = dir.Read("one.csv");
    EXPECT_TRUE(SameBytes(dir.Read("many.csv"), report));
    const std::vector<std::string> rows = CrLfLines(report);
    EXPECT_EQ(static_cast<int>(rows.size()), 1 + c.rows);
    if (std::string(c.report) == "schedule") {
      // An unknown visiting line-up gives 18 empty values after "V_SP".
      int blank_rows = 0;
      for (const std::string& row : rows) {
        const std::vector<RawField> values = SplitLine(row);
        ASSERT_EQ(values.size(), 49u) << row;
        bool blank = true;
        for (std::size_t v = 12; v < 30; ++v) blank = blank && values[v].text.empty();
        if (blank) ++blank_rows;
      }
      EXPECT_EQ(blank_rows, empty_visitor_line_ups);
    }
  }
}

}  // namespace
}  // namespace quillbox
