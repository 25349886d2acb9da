// GameLogReader: the item rules, records of 161 items wherever they stand,
// the end of data, failures, and opening real files. Every input that the
// rules read is run with blocks of 1, 2, 3, 128 and 65536 bytes.
#include "game_log_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fakes/memory_file.h"
#include "support/file_holder.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using namespace std::string_literals;
using testing::FileHolder;
using testing::kInjectedReadFailure;
using testing::MakeMemoryFile;
using testing::ReadCall;
using testing::TempDir;

// A size of 1 puts a block edge between any two bytes of an input, 2 and 3 shift the edges about,
// 128 is what a default-built reader fetches in the positioned-read test below, and 65536 holds
// each table text whole, so no edge falls inside it.
constexpr std::size_t kBlockSizes[] = {1, 2, 3, 128, 65536};
// The literals further down (field(161), "B-161", lines of 160 and 162 items) count on this being
// 161 and have to change with it.
constexpr int kFields = GameLogRecord::kFieldCount;

// The items that read_field gives until at_end answers true (at most 5000).
std::vector<std::string> ItemsUntilEnd(GameLogReader& reader) {
  // Without the cap, a reader whose at_end never turned true would hang the test; with it, the run
  // stops and the comparison of the lists fails.
  std::vector<std::string> items;
  while (!reader.at_end() && items.size() < 5000) items.push_back(reader.read_field());
  return items;
}

// The three scans are held to one expected list, so a shortcut taken by one of them may not change
// a single item.
constexpr ItemScan kScans[] = {ItemScan::kBulk, ItemScan::kBulkPortable, ItemScan::kByteRules};

// Reads `bytes` item by item with blocks of `block_size`; also checks that
// the end, once reached, stays: empty items and at_end true.
std::vector<std::string> ReadItems(const std::string& bytes, std::size_t block_size,
                                   ItemScan scan = ItemScan::kBulk) {
  GameLogReader reader(block_size, scan);
  // EXPECT and not ASSERT, because the ASSERT macros of GoogleTest return without a value and
  // cannot stand in a function that returns a vector.
  EXPECT_TRUE(reader.open(MakeMemoryFile(bytes)));
  std::vector<std::string> items = ItemsUntilEnd(reader);
  // These reads come after at_end has answered true. Two are made so that a first read past the
  // end cannot quietly alter what the next one gives.
  EXPECT_EQ(reader.read_field(), "");
  EXPECT_EQ(reader.read_field(), "");
  EXPECT_TRUE(reader.at_end());
  // An empty item alone does not tell a natural end from a broken read; failed() does, and here it
  // has to stay false.
  EXPECT_FALSE(reader.failed());
  return items;
}

struct ItemCase {
  const char* name;
  // A text with a zero byte in it needs the s suffix on its literal, since building a std::string
  // from a plain literal stops at the first zero.
  std::string bytes;
  std::vector<std::string> items;
};

// A case runs 15 times, five block sizes by three scans. The check is an EXPECT, so one mismatch
// does not hide how the other combinations fare.
void ExpectItems(const std::vector<ItemCase>& cases) {
  for (const ItemCase& c : cases) {
    for (std::size_t block_size : kBlockSizes) {
      for (const ItemScan scan : kScans) {
        SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block_size) + ", scan " +
                     std::to_string(static_cast<int>(scan)));
        EXPECT_EQ(ReadItems(c.bytes, block_size, scan), c.items);
      }
    }
  }
}

TEST(GameLogReaderItems, WrittenExamples) {
  // The doubled quote shows how items end: "al" closes at the second quote, no comma follows, so
  // the item is given as it is and the next one opens at the third quote with "pha". In " \t
  // alpha" only the first blank is skipped; the tab starts an unquoted item and is dropped, and
  // the blank after it is kept, giving " alpha".
  ExpectItems({
      {"blanks around quoted items, kept after an unquoted one",
       "\"alpha\" , \"beta\" ,  gamma  \r\n",
       {"alpha", "beta", "gamma  "}},
      {"comma inside quotes", "\"al,pha\",beta\r\n", {"al,pha", "beta"}},
      {"doubled quote is no escape", "\"al\"\"pha\",beta\r\n", {"al", "pha", "beta"}},
      {"bytes after a closing quote", "\"alpha\"beta,gamma\r\n", {"alpha", "beta", "gamma"}},
      {"tab dropped outside quotes, kept inside", "al\tpha,\"be\tta\"\r\n", {"alpha", "be\tta"}},
      {"tab before a quote", "\t\"alpha\",beta\r\n", {"\"alpha\"", "beta"}},
      {"empty item between commas", "alpha,,gamma\r\n", {"alpha", "", "gamma"}},
      {"comma before the line end", "alpha,beta,\r\n", {"alpha", "beta", ""}},
      {"empty quoted item", "\"\",beta\r\n", {"", "beta"}},
      {"line feed alone joins lines", "alpha,beta\ngamma,delta\n", {"alpha", "betagamma", "delta"}},
      {"line feed after a closing quote",
       "\"alpha\",\"beta\"\n\"gamma\"\n",
       {"alpha", "beta", "gamma"}},
      {"carriage return alone", "alpha\rbeta\r\n", {"alpha", "beta"}},
      {"empty line", "alpha\r\n\r\nbeta\r\n", {"alpha", "", "beta"}},
      {"carriage return twice", "alpha\r\r\nbeta\r\n", {"alpha", "", "beta"}},
      {"Ctrl-Z ends the data",
       "alpha,be\x1a"
       "ta,gamma\r\n",
       {"alpha", "be"}},
      {"Ctrl-Z inside quotes",
       "\"al\x1a"
       "pha\",beta\r\n",
       {"al\x1a"
        "pha",
        "beta"}},
      {"line end inside quotes", "\"al\r\npha\",beta\r\n", {"al\r\npha", "beta"}},
      {"file ends inside quotes", "\"alpha", {"alpha"}},
      {"blank, tab, blank", " \t alpha\r\n", {" alpha"}},
  });
}

TEST(GameLogReaderItems, FurtherByteRules) {
  // The literals are split after \x1a because a hex escape swallows the hex digits that follow:
  // "\x1abeta" would be read as \x1abe and "ta". The cases around Ctrl-Z turn on what at_end sees
  // before an item: in "alpha,\x1a" it sees Ctrl-Z and no item follows, but in "alpha, \x1a" it
  // sees a blank, so one more item is read and comes out empty.
  ExpectItems({
      {"byte-order mark is part of the first item",
       "\xEF\xBB\xBF\"alpha\",beta",
       {"\xEF\xBB\xBF\"alpha\"", "beta"}},
      {"control and high bytes pass unchanged",
       "\x01\x7f\x80\xff,a\0b\r\n"s,
       {"\x01\x7f\x80\xff", "a\0b"s}},
      {"quote inside an unquoted item", "al\"pha\",beta", {"al\"pha\"", "beta"}},
      {"Ctrl-Z right after a closing quote",
       "\"alpha\"\x1a"
       "beta",
       {"alpha"}},
      {"Ctrl-Z right after a comma",
       "alpha,\x1a"
       "beta",
       {"alpha"}},
      {"blank before Ctrl-Z gives one more empty item",
       "alpha, \x1a"
       "beta",
       {"alpha", ""}},
      {"blanks, tabs and line feeds after a closing quote", "\"a\" \t\n \"b\" \n", {"a", "b"}},
      {"closing quote then carriage return twice", "\"a\"\r\r\nb", {"a", "", "b"}},
      {"bytes after a closing quote run to the separator", "\"alpha\"x y,z", {"alpha", "x y", "z"}},
      {"blanks after a closing quote at the end", "\"alpha\"   ", {"alpha"}},
      {"carriage return as the last byte", "alpha\r", {"alpha"}},
      {"line feeds alone give one empty item", "\n\n", {""}},
      {"blanks before a comma", "   ,x", {"", "x"}},
      {"tab before a comma", "\t,x", {"", "x"}},
      {"unclosed quote keeps line ends", "\"al\r\npha", {"al\r\npha"}},
      {"empty quoted item at the end", "\"\"", {""}},
      {"line feed before a carriage return", "a\n\r\nb", {"a", "b"}},
  });
}

TEST(GameLogReaderItems, LongItemsAndBlockEdges) {
  // The lengths place one chosen byte at the edge of a 128-byte block. After 127 letters the
  // carriage return is byte 128 and its line feed opens the next block; a quote, 125 letters and a
  // quote also make 127. With 126 letters, a quote before them makes the closing quote byte 128,
  // and a comma after them does the same for an opening quote.
  const std::string a127(127, 'a');
  const std::string a126(126, 'a');
  const std::string a125(125, 'a');
  const std::string long129 = std::string(129, 'x');
  // 200 + 4 + 53 = 257 bytes, two full blocks of 128 and one byte more. The comma, line end and
  // Ctrl-Z in the middle must all pass as text because the item is quoted.
  const std::string long257 = std::string(200, 'y') + ",\r\n\x1a" + std::string(53, 'z');
  const std::string long300 = std::string(150, 'p') + " " + std::string(149, 'q');
  ExpectItems({
      {"unquoted item of 129 bytes", long129 + ",b\r\n", {long129, "b"}},
      {"quoted item of 257 bytes with separators inside",
       "\"" + long257 + "\",b\r\n",
       {long257, "b"}},
      {"unquoted item of 300 bytes with a blank", long300 + "\r\n", {long300}},
      {"carriage return as the 128th byte", a127 + "\r\nnext", {a127, "next"}},
      {"carriage return as the 128th byte after a closing quote",
       "\"" + a125 + "\"\r\nnext",
       {a125, "next"}},
      {"closing quote as the 128th byte", "\"" + a126 + "\",next", {a126, "next"}},
      {"opening quote as the 128th byte", a126 + ",\"b,c\",d", {a126, "b,c", "d"}},
      {"Ctrl-Z as the 129th byte",
       a127 + ",\x1a"
              "x",
       {a127}},
  });
}

TEST(GameLogReaderBlocks, FetchesEachBlockOnceWithPositionedReads) {
  // 1000 bytes of items: blocks at 0, 128, ..., 896, then one empty fetch at
  // 1000 that finds the end; nothing is fetched again after that.
  std::string bytes;
  while (bytes.size() < 1000) bytes += "\"abc\",defg,";
  // The repeated piece is 11 bytes, so the loop stops at 1001 and this cuts the last comma. The
  // block at 896 then holds only 104 bytes, and the fetch expected at 1000 shows that a short
  // block is not itself taken as the end.
  bytes.resize(1000);
  auto log = std::make_shared<std::vector<ReadCall>>();
  GameLogReader reader;
  ASSERT_TRUE(reader.open(MakeMemoryFile(bytes, testing::kNoFailure, log)));
  EXPECT_EQ(log->size(), 1u) << "open fetches the first block";
  (void)ItemsUntilEnd(reader);
  GameLogRecord record;
  // A record read at the end asks for 161 more items; none of them may cause another fetch, or the
  // log would grow past the expected calls.
  reader.read_record(record);
  EXPECT_TRUE(reader.at_end());
  std::vector<ReadCall> expected;
  for (std::uint64_t offset = 0; offset < 1000; offset += 128) expected.push_back({offset, 128});
  expected.push_back({1000, 128});
  EXPECT_EQ(*log, expected);
}

// The item rules written out plainly over a whole text, byte by byte, as a
// second opinion for the randomised test below: skip blanks; an empty item at
// the end or at a Ctrl-Z; a quoted item up to the next quote, or an unquoted
// one up to a comma, carriage return or Ctrl-Z with tabs and line feeds
// dropped; then the separator step.
std::vector<std::string> ReferenceItems(const std::string& s) {
  std::vector<std::string> items;
  std::size_t pos = 0;
  // The bounds test comes first, so at the end of the text this is false for any byte and the
  // branches below need no check of their own.
  const auto at = [&](char c) { return pos < s.size() && s[pos] == c; };
  // The loop condition plays the part of at_end: it looks at the next byte before any blank is
  // skipped. That is why trailing blanks after a separator still give an empty item.
  while (pos < s.size() && s[pos] != '\x1a') {
    std::string item;
    while (at(' ')) ++pos;
    if (pos == s.size() || at('\x1a')) {
      items.push_back(item);
      continue;
    }
    // A quote counts only as the first byte after the blanks. Behind a tab or a byte-order mark it
    // is ordinary text of an unquoted item.
    if (at('"')) {
      ++pos;
      while (pos < s.size() && s[pos] != '"') item += s[pos++];
      // False when the text ran out inside the quotes; the item then keeps what was gathered.
      // After a real closing quote, blanks, tabs and line feeds are skipped but a carriage return
      // is left for the separator step.
      if (at('"')) {
        ++pos;
        while (at('\n') || at(' ') || at('\t')) ++pos;
      }
    } else {
      while (pos < s.size() && !at(',') && !at('\r') && !at('\x1a')) {
        const char c = s[pos++];
        // Dropping a line feed without ending the item is what joins lines: "beta\ngamma" becomes
        // "betagamma".
        if (c != '\n' && c != '\t') item += c;
      }
    }
    // At most one separator is taken. If neither byte is here, as after the closing quote in
    // "\"alpha\"x y,z", nothing is consumed and the next item starts at the x.
    if (at(',')) {
      ++pos;
    } else if (at('\r')) {
      ++pos;
      if (at('\n')) ++pos;
    }
    items.push_back(item);
  }
  return items;
}

TEST(GameLogReaderBlocks, RandomInputsReadAsTheRulesSayWhateverTheBlockSize) {
  // Short texts drawn mostly from the bytes that have rules, so that every
  // rule meets every other one and every block edge.
  const std::string alphabet = "ab\",,, \t\r\n\r\n\x1a";
  // The seed is fixed and the standard defines the output of mt19937 exactly, so a failing round
  // comes up again on the next run.
  std::mt19937 random(20190328);
  for (int round = 0; round < 3000; ++round) {
    // Lengths run from 0 to 39, so the empty text is covered too, and block sizes 1, 2 and 3
    // supply the edges.
    std::string bytes(random() % 40, ' ');
    for (char& byte : bytes) {
      // The last byte of the alphabet is Ctrl-Z, and the -1 keeps it out of the ordinary draw. It
      // comes up about once in 64 bytes; drawn as often as the rest it would end most texts early
      // and leave the bytes behind it untested.
      byte = random() % 64 == 0 ? '\x1a' : alphabet[random() % (alphabet.size() - 1)];
    }
    const std::vector<std::string> expected = ReferenceItems(bytes);
    for (std::size_t block_size : kBlockSizes) {
      for (const ItemScan scan : kScans) {
        // ASSERT stops the test at the first mismatch, which is enough to go on among 45,000
        // reads.
        ASSERT_EQ(ReadItems(bytes, block_size, scan), expected)
            << "blocks of " << block_size << ", scan " << static_cast<int>(scan)
            << ", bytes: " << ::testing::PrintToString(bytes);
      }
    }
  }
}

// A line of `count` items tagged `tag`: tag-1, tag-2, ..., every other one
// in quotes, ended by CR LF.
std::string Line(const std::string& tag, int count) {
  std::string line;
  for (int k = 1; k <= count; ++k) {
    if (k > 1) line += ',';
    const std::string item = tag + "-" + std::to_string(k);
    // Line("A", 3) is A-1,"A-2",A-3 and CR LF. A line of 161 items thus ends in an unquoted item,
    // while lines of 160 and 162 end in a quoted one, so both ways of reaching a line end are met.
    line += k % 2 == 0 ? "\"" + item + "\"" : item;
  }
  return line + "\r\n";
}

std::vector<std::string> LineItems(const std::string& tag, int count) {
  std::vector<std::string> items;
  for (int k = 1; k <= count; ++k) items.push_back(tag + "-" + std::to_string(k));
  return items;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct RecordCase {
  const char* name;
  std::string bytes;
  // Every item of the file in order; the records are its runs of 161, the
  // last one filled up with empty items.
  std::vector<std::string> stream;
};

TEST(GameLogReaderRecords, RecordsAreRunsOf161ItemsWhereverLinesEnd) {
  const std::string a = Line("A", kFields), b = Line("B", kFields), c = Line("C", kFields);
  const auto ai = LineItems("A", kFields), bi = LineItems("B", kFields),
             ci = LineItems("C", kFields);
  // Takes off the CR LF that Line adds.
  const std::string b_open = b.substr(0, b.size() - 2);
  const std::vector<RecordCase> cases = {
      {"last line with its line end", a + b, Join({ai, bi})},
      {"last line without a line end", a + b_open, Join({ai, bi})},
      {"an empty line after the last line", a + b + "\r\n", Join({ai, bi, {""}})},
      {"blanks after the last line", a + b + "   ", Join({ai, bi, {""}})},
      {"Ctrl-Z after the last line", a + b + "\x1a", Join({ai, bi})},
      {"Ctrl-Z before a further line", a + "\x1a" + b, ai},
      {"a line of 160 items", Line("A", 160) + b + c, Join({LineItems("A", 160), bi, ci})},
      {"a line of 162 items", Line("A", 162) + b + c, Join({LineItems("A", 162), bi, ci})},
      {"an empty line between two games", a + "\r\n" + b, Join({ai, {""}, bi})},
      {"an empty file", "", {}},
  };
  for (const RecordCase& rc : cases) {
    // Rounds up, so a begun record counts. Two full lines are 322 items and 2 records; one empty
    // item more makes 323 and a third record. The case with 162 items in its first line has 484,
    // hence a fourth record holding only C-161. No items give no records.
    const std::size_t record_count = (rc.stream.size() + kFields - 1) / kFields;
    for (std::size_t block_size : kBlockSizes) {
      SCOPED_TRACE(std::string(rc.name) + ", blocks of " + std::to_string(block_size));
      GameLogReader reader(block_size);
      ASSERT_TRUE(reader.open(MakeMemoryFile(rc.bytes)));
      std::size_t read = 0;
      // One record serves the whole loop, so a field left over from the record before would show
      // up in the comparison.
      GameLogRecord record;
      // The <= lets one record too many be read, so that an overrun shows in the count below,
      // while a reader that never ends still cannot loop for ever.
      while (!reader.at_end() && read <= record_count) {
        reader.read_record(record);
        for (int n = 1; n <= kFields; ++n) {
          // Position in the stream counted from 0: field 1 of the second record is 1 * 161 + 0 =
          // 161, the item just after the first full run.
          const std::size_t k = read * kFields + static_cast<std::size_t>(n - 1);
          const std::string expected = k < rc.stream.size() ? rc.stream[k] : "";
          ASSERT_EQ(record.field(n), expected) << "record " << read + 1 << ", field " << n;
        }
        ++read;
      }
      EXPECT_EQ(read, record_count);
      EXPECT_TRUE(reader.at_end());
    }
  }
}

TEST(GameLogReaderRecords, ShortAndLongLinesShiftTheRecordsAfterThem) {
  GameLogReader short_line;
  ASSERT_TRUE(short_line.open(MakeMemoryFile(Line("A", 160) + Line("B", kFields))));
  GameLogRecord first = short_line.read_record();
  GameLogRecord second = short_line.read_record();
  EXPECT_EQ(first.field(160), "A-160");
  EXPECT_EQ(first.field(161), "B-1");
  EXPECT_EQ(second.field(1), "B-2");
  EXPECT_EQ(second.field(160), "B-161");
  EXPECT_EQ(second.field(161), "");

  // The two lines hold 162 + 161 = 323 items and two records take 322 of them, so one item is left
  // over.
  GameLogReader long_line;
  ASSERT_TRUE(long_line.open(MakeMemoryFile(Line("A", 162) + Line("B", kFields))));
  first = long_line.read_record();
  second = long_line.read_record();
  EXPECT_EQ(first.field(161), "A-161");
  EXPECT_EQ(second.field(1), "A-162");
  EXPECT_EQ(second.field(2), "B-1");
  EXPECT_FALSE(long_line.at_end()) << "B-161 is still to be read";
}

TEST(GameLogReaderRecords, ReadRecordReplacesEveryFieldOfAReusedRecord) {
  GameLogRecord record;
  // Filled with text longer than the new values, so that a field merely overwritten at its front,
  // or not touched at all, would be noticed.
  for (std::string& field : record.fields) field = std::string(300, '#');
  GameLogReader reader;
  ASSERT_TRUE(reader.open(MakeMemoryFile("a,\"b\"\r\n")));
  reader.read_record(record);
  EXPECT_EQ(record.field(1), "a");
  EXPECT_EQ(record.field(2), "b");
  for (int n = 3; n <= kFields; ++n) ASSERT_EQ(record.field(n), "") << "field " << n;
  EXPECT_TRUE(reader.at_end());
}

struct ReadFailureCase {
  const char* name;
  std::string bytes;
  std::size_t block_size;
  std::uint64_t fail_at;  // the first block that reaches this offset fails
  // A trailing "" is the item that was being read when the fetch failed; its bytes so far are
  // thrown away rather than given as a cut-off value.
  std::vector<std::string> items;
};

TEST(GameLogReaderFailures, FailedFetchEndsTheDataAndEmptiesTheItemInHand) {
  // In "between two items" the first 6 bytes are "alpha," and the item is complete, so the failure
  // is met by at_end and adds no empty item. In "after a carriage return" the block ends at the
  // CR, and looking for its LF needs the failing block, so even the finished "alpha" is emptied.
  // In the last case offset 200 lies in the block from 128 to 255, and the first block still
  // succeeds.
  const std::vector<ReadFailureCase> cases = {
      {"inside an item", "alpha,beta,gamma\r\n", 8, 8, {"alpha", ""}},
      {"inside a quoted item", "a,\"beta,gamma\"\r\n", 8, 8, {"a", ""}},
      {"after a closing quote", "\"alpha\" ,beta\r\n", 8, 8, {""}},
      {"after a carriage return", "alpha\r\nbeta\r\n", 6, 6, {""}},
      {"while skipping blanks", "alpha,  beta\r\n", 8, 8, {"alpha", ""}},
      {"between two items", "alpha,beta\r\n", 6, 6, {"alpha"}},
      {"in the middle of a later block", std::string(300, 'x') + ",y", 128, 200, {""}},
  };
  for (const ReadFailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameLogReader reader(c.block_size);
    // The opening fetch must succeed here, so no case has a fail_at below its block size.
    ASSERT_TRUE(reader.open(MakeMemoryFile(c.bytes, c.fail_at)));
    EXPECT_EQ(ItemsUntilEnd(reader), c.items);
    EXPECT_TRUE(reader.at_end());
    EXPECT_EQ(reader.read_field(), "");
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(reader.failure(), kInjectedReadFailure);
    EXPECT_TRUE(reader.is_open()) << "a failed fetch is an end, not a close";
  }
}

TEST(GameLogReaderFailures, FailedFirstFetchFailsTheOpen) {
  GameLogReader reader;
  // With offset 0 the very first block fails. As open fetches that block itself, the failure
  // appears as a refused open and not as an early end of the data.
  EXPECT_FALSE(reader.open(MakeMemoryFile("alpha,beta\r\n", 0)));
  EXPECT_FALSE(reader.is_open());
  EXPECT_EQ(reader.failure(), kInjectedReadFailure);
  EXPECT_TRUE(reader.at_end());
}

// What a reader that could not be opened must look like.
void ExpectClosedReader(GameLogReader& reader) {
  EXPECT_FALSE(reader.is_open());
  EXPECT_TRUE(reader.failed());
  EXPECT_FALSE(reader.failure().empty());
  EXPECT_TRUE(reader.at_end());
  EXPECT_EQ(reader.read_field(), "");
  GameLogRecord record;
  // Reading a record from a closed reader must still clear it; otherwise a caller could take old
  // values for new ones.
  record.field(1) = "stale";
  reader.read_record(record);
  for (int n = 1; n <= kFields; ++n) ASSERT_EQ(record.field(n), "") << "field " << n;
  // Closing a reader that never opened, and closing it again, must change nothing.
  reader.close();
  reader.close();
  EXPECT_TRUE(reader.at_end());
}

TEST(GameLogReaderOpen, RefusedOrMissingFilesLeaveAClosedReader) {
  TempDir dir;
  // The folder has to exist, or its case would only repeat the one for a missing file.
  std::filesystem::create_directory(dir.path() / "GL2019.TXT.d");
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"a missing file", dir.file("GL1999.TXT")},
      {"a missing folder", dir.file("nowhere/GL1999.TXT")},
      {"a folder", dir.file("GL2019.TXT.d")},
      {"an empty name", ""},
      {"a name with a star", dir.file("GL*.TXT")},
      {"a name with a question mark", dir.file("GL20?9.TXT")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new reader for each name, so the failure text checked by ExpectClosedReader cannot come
    // from the case before.
    GameLogReader reader;
    EXPECT_FALSE(reader.open(c.file));
    ExpectClosedReader(reader);
  }
}

TEST(GameLogReaderOpen, FileHeldByAnotherProcessCannotBeOpened) {
  TempDir dir;
  const std::string name = dir.write("GL2019.TXT", Line("A", kFields));
  for (FileHolder::Mode mode : {FileHolder::Mode::kReading, FileHolder::Mode::kWriting}) {
    SCOPED_TRACE(mode == FileHolder::Mode::kReading ? "held for reading" : "held for writing");
    if (mode == FileHolder::Mode::kWriting) dir.write("GL2019.TXT", Line("A", kFields));
    FileHolder holder(name, mode);
    // Without this, a refused open below would not show that the holder was the reason.
    ASSERT_TRUE(holder.holding()) << holder.answer();
    GameLogReader reader;
    EXPECT_FALSE(reader.open(name));
    ExpectClosedReader(reader);
    holder.release();
    // The same reader is used again, so a refused open must not keep it from opening later. It
    // goes out of scope before the next mode writes the file and takes hold of it.
    EXPECT_TRUE(reader.open(name)) << "free again once the holder lets go: " << reader.failure();
  }
}

TEST(GameLogReaderOpen, RealFileReadsLikeMemoryAndIsHeldForSoleUse) {
  TempDir dir;
  // 161 items, one of 300 bytes and 160 more are 322, exactly two records. The long item runs
  // across block edges at sizes 3 and 128, and the Ctrl-Z right after the last line end adds no
  // item.
  const std::string bytes =
      Line("A", kFields) + "\"" + std::string(300, 'w') + "\"," + Line("B", kFields - 1) + "\x1a";
  const std::string name = dir.write("GL2019.TXT", bytes);
  for (std::size_t block_size : {std::size_t{3}, std::size_t{128}, std::size_t{65536}}) {
    SCOPED_TRACE("blocks of " + std::to_string(block_size));
    GameLogReader from_disk(block_size);
    GameLogReader from_memory(block_size);
    ASSERT_TRUE(from_disk.open(name)) << from_disk.failure();
    ASSERT_TRUE(from_memory.open(MakeMemoryFile(bytes)));
    GameLogReader second;
    EXPECT_FALSE(second.open(name)) << "a second reader in the same process";
    int records = 0;
    while (!from_disk.at_end() && records < 10) {
      ASSERT_FALSE(from_memory.at_end());
      EXPECT_EQ(from_disk.read_record().fields, from_memory.read_record().fields);
      ++records;
    }
    EXPECT_EQ(records, 2);
    EXPECT_TRUE(from_memory.at_end());
    EXPECT_FALSE(from_disk.failed());
    from_disk.close();
    // The open refused above now succeeds with nothing changed but the close, which shows that
    // from_disk was what held the file.
    EXPECT_TRUE(second.open(name)) << "released by close: " << second.failure();
  }
}

TEST(GameLogReaderOpen, ReopeningStartsAfresh) {
  GameLogReader reader(6);
  // The first block is "alpha," and the next one fails, so the reader goes into the second open
  // with its data ended and a failure set, and without a close between.
  ASSERT_TRUE(reader.open(MakeMemoryFile("alpha,beta", 6)));
  EXPECT_EQ(ItemsUntilEnd(reader), std::vector<std::string>{"alpha"});
  EXPECT_TRUE(reader.failed());
  ASSERT_TRUE(reader.open(MakeMemoryFile("gamma,delta")));
  EXPECT_FALSE(reader.failed()) << "the failure belonged to the earlier file";
  EXPECT_EQ(ItemsUntilEnd(reader), (std::vector<std::string>{"gamma", "delta"}));
}

}  // namespace
}  // namespace quillbox
