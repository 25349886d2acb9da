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

#include "fakes/memory_file.h"
#include "game_log_generator.h"
#include "game_log_reader.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using bench::GameLogGenerator;
using bench::kGamesPerSeason;
using testing::MakeMemoryFile;
using testing::TempDir;

constexpr int kFields = 161;

std::string Generate(std::uint64_t seed, int first_year, int games) {
  GameLogGenerator generator(seed, first_year);
  std::string bytes;
  for (int g = 0; g < games; ++g) generator.append_next_game(bytes);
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
  for (const char* options : {"--games 5 --seasons 1", "--seed x", "--first-year 0", "--bogus"}) {
    SCOPED_TRACE(options);
    const std::string out = dir.file(std::string("refused") + ".txt");
    const std::string command =
        std::string(QUILLBOX_GENERATE_GAME_LOG) + " " + options + " -o " + out + " 2>/dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << command;
    EXPECT_FALSE(std::ifstream(out).good());
  }
}

TEST(GameLogGenerator, EveryLineHoldsOneGameOf161Fields) {
  const int games = kGamesPerSeason + 70;  // into a second season
  const std::string bytes = Generate(2025, 2025, games);
  const std::vector<std::string> lines = CrLfLines(bytes);
  ASSERT_EQ(static_cast<int>(lines.size()), games);

  // Fields that stand bare (numbers): team game numbers, runs, outs,
  // attendance, minutes, the 56 team totals and the 18 fielding positions.
  std::set<int> bare = {6, 9, 10, 11, 12, 18, 19};
  for (int n = 22; n <= 77; ++n) bare.insert(n);
  for (int n = 108; n <= 159; n += 3) bare.insert(n);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<RawField> fields = SplitLine(lines[i]);
    ASSERT_EQ(static_cast<int>(fields.size()), kFields) << "line " << i + 1 << ": " << lines[i];
    for (int n = 1; n <= kFields; ++n) {
      const RawField& f = fields[static_cast<std::size_t>(n - 1)];
      const bool number = bare.count(n) > 0;
      ASSERT_EQ(f.quoted, !number) << "line " << i + 1 << " field " << n;
      if (number) {
        ASSERT_FALSE(f.text.empty()) << "line " << i + 1 << " field " << n;
        ASSERT_EQ(f.text.find_first_not_of("0123456789"), std::string::npos)
            << "line " << i + 1 << " field " << n << ": " << f.text;
      }
    }
  }

  // Our own reader sees the same games: record k is line k, field for field.
  for (std::size_t block : {std::size_t{128}, std::size_t{65536}}) {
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

}  // namespace
}  // namespace quillbox
