// generate_game_log: writes a fictional game log, the same bytes for the same
// options on every machine. Used for the sample season and the benchmarks;
// it never reads anything.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "game_log_generator.h"

namespace {

// Turns the options into a seed, a first year, a shape and a count, then asks one GameLogGenerator
// for game after game. The lines gather in a single buffer that goes out in blocks of about a
// megabyte. The options are checked in full before the output is opened, so a usage error leaves
// an existing file untouched. A failed write, flush or close ends in exit status 1.
constexpr const char* kUsage =
    "Usage: generate_game_log [--seed N] [--games N | --seasons N] [--first-year Y]\n"
    "                         [--shape modern|historic] [-o FILE]\n"
    "\n"
    "Writes a fictional game log: one game a line, 161 fields, CR LF line ends.\n"
    "The same options give the same bytes.\n"
    "\n"
    "  --seed N        the seed of every random choice (default 1)\n"
    "  --games N       write N games, running into later seasons as needed\n"
    "  --seasons N     write N whole seasons (default 1)\n"
    "  --first-year Y  the year of the first season (default 2025)\n"
    "  --shape S       modern (default): 2,430 games a season, every field known;\n"
    "                  historic: seasons before 1990 have fewer teams and games\n"
    "                  and many empty fields (line-ups unknown or by surname,\n"
    "                  no team totals), the older the emptier\n"
    "  -o FILE         write to FILE instead of standard output\n"
    "\n"
    "Exit status: 0 written, 1 the output could not be written, 2 usage error.\n";

// from_chars takes no leading space or plus sign, and no minus for an unsigned type; it reports a
// number too large for 64 bits as an error. The pointer check refuses trailing characters: "12x"
// stops at the x and fails.
bool ParseWhole(std::string_view text, std::uint64_t& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty();
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "generate_game_log: %s\n\n%s", message.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 1;
  std::uint64_t count = 1;
  bool count_is_games = false;
  bool count_given = false;
  std::uint64_t first_year = 2025;
  quillbox::bench::Shape shape = quillbox::bench::Shape::kModern;
  std::string output;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // Sorting out unknown names first lets the message name the bad argument instead of
    // complaining about its value.
    const bool takes_value = arg == "--seed" || arg == "--games" || arg == "--seasons" ||
                             arg == "--first-year" || arg == "--shape" || arg == "-o";
    if (!takes_value) return UsageError("unknown argument " + std::string(arg));
    if (i + 1 == argc) return UsageError(std::string(arg) + " needs a value");
    const std::string_view value = argv[++i];
    if (arg == "-o") {
      output = value;
      continue;
    }
    if (arg == "--shape") {
      if (value == "modern") {
        shape = quillbox::bench::Shape::kModern;
      } else if (value == "historic") {
        shape = quillbox::bench::Shape::kHistoric;
      } else {
        return UsageError("--shape must be modern or historic, not " + std::string(value));
      }
      continue;
    }
    std::uint64_t number = 0;
    if (!ParseWhole(value, number)) {
      return UsageError(std::string(arg) + " needs a whole number, not " + std::string(value));
    }
    if (arg == "--seed") {
      seed = number;
    } else if (arg == "--first-year") {
      // The bounds also keep the later cast to int from losing anything.
      if (number < 1 || number > 9999) return UsageError("--first-year must be 1 to 9999");
      first_year = number;
    } else {
      // Repeating the same option is refused as well, not only mixing the two.
      if (count_given) return UsageError("give --games or --seasons once, not both");
      count_given = true;
      count_is_games = arg == "--games";
      count = number;
    }
  }

  std::FILE* out = stdout;
  if (!output.empty()) {
    // Binary mode keeps the CR LF ends as they are on systems that translate line ends in text
    // mode.
    out = std::fopen(output.c_str(), "wb");
    if (out == nullptr) {
      std::fprintf(stderr, "generate_game_log: cannot open %s: %s\n", output.c_str(),
                   std::strerror(errno));
      return 1;
    }
  }
  quillbox::bench::GameLogGenerator generator(seed, static_cast<int>(first_year), shape);
  std::string chunk;
  constexpr std::size_t kChunk = 1 << 20;
  // The size is tested only after a line has been appended, so the buffer runs somewhat past
  // kChunk; the extra room spares a reallocation then.
  chunk.reserve(kChunk + 4096);
  bool ok = true;
  // Counts games or whole seasons, whose length depends on the shape.
  std::uint64_t done = 0;
  // A count of 0 skips the loop and leaves the output empty.
  while (done < count && ok) {
    generator.append_next_game(chunk);
    // With --seasons only the game that closes a season counts: one modern season takes 2,430
    // passes before done reaches 1.
    if (count_is_games || generator.season_complete()) ++done;
    // The second condition writes the last, partly filled block.
    if (chunk.size() >= kChunk || done == count) {
      // A short write clears ok, which stops the loop before more games are made.
      ok = std::fwrite(chunk.data(), 1, chunk.size(), out) == chunk.size();
      chunk.clear();
    }
  }
  // fwrite may have left data in the stdio buffer, so a full disk can show only now. Standard
  // output is not closed here, which makes this its last check.
  if (std::fflush(out) != 0) ok = false;
  if (out != stdout && std::fclose(out) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "generate_game_log: writing %s failed: %s\n",
                 output.empty() ? "standard output" : output.c_str(), std::strerror(errno));
    return 1;
  }
  return 0;
}
