// GameLogReader's bulk scans against the rules byte by byte: records with
// every field and with runs of fields left out, with each odd byte moved
// across every place of a 64-byte word and of a block, read by the marks of
// this processor's classifier and the portable one, must be the records the
// rules alone read, ending at the same positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/memory_file.h"
#include "game_log_reader.h"

namespace quillbox {
namespace {

using testing::MakeMemoryFile;

constexpr int kFields = GameLogRecord::kFieldCount;

// 161 items, every third one quoted, ended by CR LF.
std::string GameLine(const std::string& tag) {
  std::string line;
  for (int k = 1; k <= kFields; ++k) {
    if (k > 1) line += ',';
    const std::string item = tag + std::to_string(k);
    line += k % 3 == 0 ? "\"" + item + "\"" : item;
  }
  return line + "\r\n";
}

struct Reading {
  std::vector<GameLogRecord> records;
  std::vector<std::uint64_t> ends;  // the read position after each record
};

Reading ReadAllRecords(const std::string& bytes, std::size_t block_size, ItemScan scan,
                       const FieldMask& wanted) {
  Reading reading;
  GameLogReader reader(block_size, scan);
  EXPECT_TRUE(reader.open(MakeMemoryFile(bytes)));
  while (!reader.at_end() && reading.records.size() < 50) {
    reading.records.emplace_back();
    reader.read_record(reading.records.back(), wanted);
    reading.ends.push_back(reader.position());
  }
  return reading;
}

// Every scan reads `bytes` as the rules do, with each block size and mask.
void ExpectScansReadAsTheRules(const std::string& bytes) {
  const FieldMask masks[] = {FieldMask(), FieldMask{1, 4, 5, 7, 8, 10, 11, 20, 21}, FieldMask{161},
                             FieldMask(std::initializer_list<int>{})};
  for (const std::size_t block_size :
       {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{128}, std::size_t{65536}}) {
    for (std::size_t m = 0; m < std::size(masks); ++m) {
      const Reading rules = ReadAllRecords(bytes, block_size, ItemScan::kByteRules, masks[m]);
      for (const ItemScan scan : {ItemScan::kBulk, ItemScan::kBulkPortable}) {
        SCOPED_TRACE("blocks of " + std::to_string(block_size) + ", mask " + std::to_string(m) +
                     ", scan " + std::to_string(static_cast<int>(scan)));
        const Reading bulk = ReadAllRecords(bytes, block_size, scan, masks[m]);
        ASSERT_EQ(bulk.ends, rules.ends) << ::testing::PrintToString(bytes);
        for (std::size_t r = 0; r < rules.records.size(); ++r) {
          ASSERT_EQ(bulk.records[r].fields, rules.records[r].fields) << "record " << r;
        }
      }
    }
  }
}

struct OddCase {
  const char* name;
  int field;         // the item of the first line that is replaced
  std::string item;  // what stands there instead (with its quotes, if any)
};

TEST(GameLogReaderMarks, OddBytesAtEveryPlaceOfAWordReadAsTheRules) {
  const std::vector<OddCase> cases = {
      {"common line", 2, "b2"},
      {"quoted comma and line end", 30, "\"x,\r\ny\""},
      {"Ctrl-Z inside quotes", 30, "\"x\x1ay\""},
      {"Ctrl-Z outside quotes", 30, "x\x1ay"},
      {"blank after a closing quote", 30, "\"x\" "},
      {"blank before an item", 30, " x"},
      {"line feed alone", 30, "x\ny"},
      {"tab", 30, "x\ty"},
      {"quote inside an unquoted item", 30, "x\"y"},
      {"quotes inside two unquoted items", 30, "x\"y,z\""},
      {"blank before a quoted item", 30, " \"x,y\""},
      {"line feed before a quote", 30, "\n\"x,y\""},
      {"doubled quote", 30, "\"x\"\"y\""},
      {"bytes after a closing quote", 30, "\"x\"y"},
      {"empty quoted item", 30, "\"\""},
      {"carriage return alone", 30, "x\ry"},
      {"empty item", 30, ""},
      {"unclosed quote to the end", 161, "\"x"},
  };
  for (const OddCase& c : cases) {
    // The first line's items, with the odd one in place.
    std::string line;
    for (int k = 1; k <= kFields; ++k) {
      if (k > 1) line += ',';
      line += k == c.field ? c.item : "f" + std::to_string(k);
    }
    line += "\r\n";
    // Each padding moves every byte after field 1 one place further along
    // the words and blocks.
    for (std::size_t pad = 0; pad <= 64; ++pad) {
      SCOPED_TRACE(std::string(c.name) + ", padded by " + std::to_string(pad));
      ExpectScansReadAsTheRules(std::string(pad, 'p') + line + GameLine("b"));
    }
  }
}

TEST(GameLogReaderMarks, LineEndsAndQuotesAcrossWordAndBlockEdges) {
  // The line ends fall on every place of a word: CR at byte 63 and LF at
  // byte 64 among them, and, with blocks of 64, on the edge of two blocks.
  for (std::size_t pad = 0; pad <= 64; ++pad) {
    SCOPED_TRACE("padded by " + std::to_string(pad));
    const std::string bytes = std::string(pad, 'p') + GameLine("a") + GameLine("b");
    ExpectScansReadAsTheRules(bytes);
    // The last line without its line end, and with a CR alone.
    ExpectScansReadAsTheRules(bytes + GameLine("c").substr(0, GameLine("c").size() - 2));
    ExpectScansReadAsTheRules(bytes + GameLine("c").substr(0, GameLine("c").size() - 1));
    // A Ctrl-Z after the last line end.
    ExpectScansReadAsTheRules(bytes + "\x1a" + GameLine("c"));
  }
}

TEST(GameLogReaderMarks, SkippedRunsKeepTheFieldsAroundThem) {
  // What the bulk scan reads is also what the lines hold: the kept fields of
  // the comeback report, whole records, and the last record without its line
  // end ending at the data's end.
  const std::string last = GameLine("c");
  const std::string bytes = GameLine("a") + GameLine("b") + last.substr(0, last.size() - 2);
  const FieldMask wanted = {1, 4, 5, 7, 8, 10, 11, 20, 21};
  for (const std::size_t block_size : {std::size_t{64}, std::size_t{128}, std::size_t{65536}}) {
    SCOPED_TRACE("blocks of " + std::to_string(block_size));
    const Reading reading = ReadAllRecords(bytes, block_size, ItemScan::kBulk, wanted);
    ASSERT_EQ(reading.records.size(), 3u);
    EXPECT_EQ(reading.records[0].field(1), "a1");
    EXPECT_EQ(reading.records[0].field(21), "a21");
    EXPECT_EQ(reading.records[0].field(22), "");
    EXPECT_EQ(reading.records[1].field(1), "b1");
    EXPECT_EQ(reading.records[2].field(20), "c20");
    EXPECT_EQ(reading.ends[0], GameLine("a").size());
    EXPECT_EQ(reading.ends[2], bytes.size());
  }
}

}  // namespace
}  // namespace quillbox
