// quillbox among the Unix tools, run by bash in a folder of its own: its
// messages and exit statuses, a reader that stops early, standard input,
// pipes and FIFOs, zip archives of seasons, files that must not meet in one
// run, and closed standard streams.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli_workdir.h"
#include "game_log_generator.h"
#include "report_test_support.h"

namespace quillbox {
namespace {

using testing::DataFile;
using testing::RunResult;
using testing::SameBytes;
using testing::Workdir;

std::string Season(std::uint64_t seed, int first_year, int games) {
  bench::GameLogGenerator generator(seed, first_year);
  std::string log;
  for (int g = 0; g < games; ++g) generator.append_next_game(log);
  return log;
}

// `notices` with the name in each "Finished with NAME" made "-": standard
// input, a process substitution and a FIFO each have a name of their own.
std::string WithoutNames(const std::string& notices) {
  const std::string finished = "Finished with ";
  std::string out;
  std::size_t at = 0;
  while (at < notices.size()) {
    std::size_t end = notices.find('\n', at);
    end = end == std::string::npos ? notices.size() : end + 1;
    const std::string line = notices.substr(at, end - at);
    out += line.rfind(finished, 0) == 0 ? finished + "-\n" : line;
    at = end;
  }
  return out;
}

// The fixtures every case below may use.
void AddFixtures(const Workdir& dir) {
  dir.CopyFixture("comeback_small.txt", "a.txt");
  dir.CopyFixture("schedule_small.txt", "b.txt");
  dir.Write("notes.txt", "root:x:0:0:root:/root:/bin/bash\nnot, a, game, log\r\n");
  dir.MakeFolder("folder");
  dir.MakeFolder("x");
}

const char kTry[] = "Try 'quillbox --help' for more information.\n";
const char kComebackSmallClosing[] =
    "Down by 6 after 5:  4\nComebacks to win :  2\n0.500 Percent\n";

struct MessageCase {
  const char* name;
  const char* script;
  int exit_status;
  std::string err;  // standard error, whole
};

TEST(QuillboxMessages, EveryMessageIsOneLineThatNamesTheProgram) {
  const MessageCase cases[] = {
      {"missing game log", R"("$Q" comeback -o new.csv missing.txt)", 1,
       "quillbox: Could not open the game log missing.txt: No such file or directory\n"},
      {"folder as game log", R"("$Q" schedule folder)", 1,
       "quillbox: Could not open the game log folder: Is a directory\n"},
      {"report in a missing folder", R"("$Q" comeback -o nowhere/r.csv a.txt)", 1,
       "quillbox: Could not open the report file nowhere/r.csv: No such file or directory\n"},
      {"unknown option", R"("$Q" comeback --bogus a.txt)", 2,
       std::string("quillbox: unknown option '--bogus'\n") + kTry},
      {"no command", R"("$Q")", 2, std::string("quillbox: no command given\n") + kTry},
      {"no game log", R"("$Q" schedule -o r.csv)", 2,
       std::string("quillbox: no game log given\n") + kTry},
      {"bad thread count", R"("$Q" schedule --threads 0 a.txt)", 2,
       std::string("quillbox: --threads takes a number from 1 to 1024\n") + kTry},
      // Not a game log: the report runs as ever, and a warning follows its
      // closing notice; the exit status is unchanged.
      {"not a game log", R"("$Q" comeback -o r.csv notes.txt)", 0,
       "Down by 6 after 5:  0\nComebacks to win :  0\n0.000 Percent\n"
       "quillbox: warning: notes.txt: no line has 161 fields; is it a game log?\n"},
      {"not a game log among game logs", R"("$Q" schedule -o r.csv b.txt notes.txt a.txt)", 0,
       "Finished with b.txt\nFinished with notes.txt\n"
       "quillbox: warning: notes.txt: no line has 161 fields; is it a game log?\n"
       "Finished with a.txt\n"},
      {"not a game log, threads", R"("$Q" comeback --threads 4 -o r.csv a.txt notes.txt)", 0,
       std::string(kComebackSmallClosing) +
           "quillbox: warning: notes.txt: no line has 161 fields; is it a game log?\n"},
      {"empty game log", R"(: > empty.txt; "$Q" schedule -o r.csv empty.txt)", 0,
       "Finished with empty.txt\n"
       "quillbox: warning: empty.txt: no line has 161 fields; is it a game log?\n"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    Workdir dir;
    AddFixtures(dir);
    const RunResult run = dir.RunShell(c.script);
    EXPECT_EQ(run.exit_status, c.exit_status) << run;
    EXPECT_EQ(run.err, c.err) << run;
    EXPECT_EQ(run.out, "") << run;
  }
}

// Files that must not meet: each refusal comes before anything is read or
// written, names the game log it met, and leaves every file as it was.
TEST(QuillboxSameFile, ReportOrStandardOutputThatIsAGameLogIsRefusedBeforeAnything) {
  const MessageCase cases[] = {
      {"report is the game log", R"("$Q" comeback -o a.txt a.txt)", 1,
       "quillbox: Could not open the report file a.txt: The file is the game log a.txt.\n"},
      {"report through a symbolic link", R"(ln -s a.txt link.csv; "$Q" comeback -o link.csv a.txt)",
       1, "quillbox: Could not open the report file link.csv: The file is the game log a.txt.\n"},
      {"report through a hard link", R"(ln a.txt hard.csv; "$Q" schedule -o hard.csv b.txt a.txt)",
       1, "quillbox: Could not open the report file hard.csv: The file is the game log a.txt.\n"},
      {"report by another path", R"("$Q" comeback -o ./x/../a.txt a.txt)", 1,
       "quillbox: Could not open the report file ./x/../a.txt: The file is the game log a.txt.\n"},
      {"game log twice", R"("$Q" comeback -o r.csv a.txt b.txt ./a.txt)", 1,
       "quillbox: Could not open the game log ./a.txt: The file is the game log a.txt, named "
       "before.\n"},
      {"standard input twice", R"("$Q" comeback -o r.csv - - < a.txt)", 1,
       "quillbox: Could not open the game log -: The file is the game log -, named before.\n"},
      {"standard output appends to the game log", R"("$Q" schedule a.txt >> a.txt)", 1,
       "quillbox: Could not open the report file -: The file is the game log a.txt.\n"},
      {"standard output over the game log", R"("$Q" comeback b.txt a.txt 1<> a.txt)", 1,
       "quillbox: Could not open the report file -: The file is the game log a.txt.\n"},
      {"standard output is standard input's file", R"("$Q" comeback - < a.txt >> a.txt)", 1,
       "quillbox: Could not open the report file -: The file is the game log -.\n"},
      {"standard output named with -o", R"("$Q" comeback -o /dev/stdout a.txt >> a.txt)", 1,
       "quillbox: Could not open the report file /dev/stdout: The file is the game log a.txt.\n"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    Workdir dir;
    AddFixtures(dir);
    const RunResult run = dir.RunShell(c.script);
    EXPECT_EQ(run.exit_status, c.exit_status) << run;
    EXPECT_EQ(run.err, c.err) << run;
    EXPECT_EQ(dir.Read("a.txt"), DataFile("comeback_small.txt"));
    EXPECT_EQ(dir.Read("b.txt"), DataFile("schedule_small.txt"));
    EXPECT_FALSE(dir.Exists("r.csv"));
  }

  // Devices are no game log's file: /dev/null may be both.
  Workdir dir;
  const RunResult run = dir.RunShell(R"("$Q" comeback -o /dev/null /dev/null)");
  EXPECT_EQ(run.exit_status, 0) << run;
}

// A FIFO with nobody at its other end is refused at once, never waited for.
TEST(QuillboxFifo, FifoWithoutTheOtherEndIsRefusedAtOnce) {
  const MessageCase cases[] = {
      {"game log nobody writes", R"(mkfifo f; "$Q" comeback -o r.csv f)", 1,
       "quillbox: Could not open the game log f: No program has the FIFO open for writing.\n"},
      {"report nobody reads", R"(mkfifo f; "$Q" schedule -o f a.txt)", 1,
       "quillbox: Could not open the report file f: No program has the FIFO open for reading.\n"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    Workdir dir;
    AddFixtures(dir);
    const RunResult run = dir.RunShell(c.script);
    EXPECT_EQ(run.exit_status, c.exit_status) << run;
    EXPECT_EQ(run.err, c.err) << run;
    EXPECT_FALSE(dir.Exists("r.csv"));
  }
}

// Every way of handing over a game log gives the report, the notices and
// the exit status of the file itself. A FIFO's writer is made sure to have
// it open (the shell's own open for reading waits for it) before quillbox
// starts, and a FIFO report's reader the same way.
TEST(QuillboxStandardInput, EveryNonSeekableInputGivesTheReportOfTheFile) {
  const std::string season = Season(7, 2019, 300);
  const char* const ways[] = {
      R"("$Q" CMD --notices -)"
      " < season.txt",
      R"(cat season.txt | "$Q" CMD --notices -)",
      R"("$Q" CMD --notices - --threads 4 < season.txt)",
      R"("$Q" CMD --notices <(cat season.txt))",
      R"("$Q" CMD --notices /dev/stdin < season.txt)",
      "mkfifo f; cat season.txt > f & exec 4< f\n"
      R"("$Q" CMD --notices f; status=$?; exec 4<&-; wait; exit $status)",
  };
  for (const std::string command : {"comeback", "schedule"}) {
    SCOPED_TRACE(command);
    Workdir dir;
    dir.Write("season.txt", season);
    const RunResult file = dir.Run({command, "--notices", "season.txt"});
    ASSERT_EQ(file.exit_status, 0) << file;
    for (const char* way : ways) {
      std::string script = way;
      script.replace(script.find("CMD"), 3, command);
      SCOPED_TRACE(script);
      const RunResult run = dir.RunShell(script);
      EXPECT_EQ(run.exit_status, 0) << run;
      EXPECT_TRUE(SameBytes(run.out, file.out)) << run;
      EXPECT_EQ(WithoutNames(run.err), WithoutNames(file.err)) << run;
    }

    // A report to a FIFO that is read.
    const RunResult fifo = dir.RunShell(
        "mkfifo out; cat out > got.csv & exec 4> out\n"
        "\"$Q\" " +
        command + " -o out season.txt; status=$?; exec 4>&-; wait; exit $status");
    EXPECT_EQ(fifo.exit_status, 0) << fifo;
    EXPECT_TRUE(SameBytes(dir.Read("got.csv"), file.out));
  }
}

// A reader that stops early: the run ends at once, says nothing, and exits
// 0, so that a pipeline under pipefail succeeds. The report is many times a
// pipe's buffer, so the reader is gone long before the run could end.
TEST(QuillboxClosedPipe, ReaderThatStopsEarlyEndsTheRunQuietlyWithZero) {
  Workdir dir;
  dir.Write("season.txt", Season(3, 2019, 2430));
  const std::string header = "\"Date of Game\",\"Day\",";
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(threads);
    const RunResult run =
        dir.RunShell(std::string("set -o pipefail\n\"$Q\" schedule --notices --threads ") +
                     threads + " season.txt | head -1 > first.csv");
    EXPECT_EQ(run.exit_status, 0) << run;
    // The progress notices come before the first write that fails, and no
    // closing notice or message after it.
    EXPECT_EQ(run.err.find("Finished with"), std::string::npos) << run;
    EXPECT_EQ(run.err.find("quillbox:"), std::string::npos) << run;
    EXPECT_EQ(dir.Read("first.csv").rfind(header, 0), 0u);
  }
}

// Closed standard streams at start-up: no file opened later takes their
// place, so the notices never end up inside the report.
TEST(QuillboxClosedStreams, ClosedStandardStreamsNeverReceiveTheReport) {
  Workdir dir;
  dir.CopyFixture("schedule_small.txt", "b.txt");
  const RunResult run =
      dir.RunShell(R"("$Q" schedule --notices -o r.csv b.txt <&- >&- 2>&-; echo $? > status)");
  EXPECT_EQ(dir.Read("status"), "0\n") << run;
  EXPECT_TRUE(SameBytes(dir.Read("r.csv"), DataFile("schedule_small.expected.csv")));
}

// A zip archive written with libarchive: each member deflated, with the
// names and bytes given, in the order given.
std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& members) {
  struct archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  std::vector<char> buffer(1 << 26);
  std::size_t used = 0;
  EXPECT_EQ(archive_write_open_memory(a, buffer.data(), buffer.size(), &used), ARCHIVE_OK);
  for (const auto& [name, bytes] : members) {
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, name.back() == '/' ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
    EXPECT_EQ(archive_write_header(a, entry), ARCHIVE_OK) << archive_error_string(a);
    if (!bytes.empty()) {
      EXPECT_EQ(archive_write_data(a, bytes.data(), bytes.size()),
                static_cast<la_ssize_t>(bytes.size()));
    }
    archive_entry_free(entry);
  }
  EXPECT_EQ(archive_write_close(a), ARCHIVE_OK);
  archive_write_free(a);
  return std::string(buffer.data(), used);
}

TEST(QuillboxZip, ArchiveGivesTheReportOfItsGameLogsInNameOrder) {
  Workdir dir;
  const std::string s1 = Season(1, 2001, 2430);
  const std::string s2 = Season(2, 2002, 2430);
  const std::string s3 = Season(3, 2003, 2430);
  dir.Write("GL2001.TXT", s1);
  dir.Write("gl2002.txt", s2);
  dir.Write("GL2003.TXT", s3);
  // Stored out of order, among members that are no game logs.
  dir.Write("seasons.zip", ZipOf({{"GL2003.TXT", s3},
                                  {"readme.txt", "not a game log\r\n"},
                                  {"gl2002.txt", s2},
                                  {"GLS/", ""},
                                  {"GL2001.TXT", s1},
                                  {"GL2001.TXT.bak", s1}}));
  for (const std::string command : {"comeback", "schedule"}) {
    SCOPED_TRACE(command);
    const RunResult files =
        dir.Run({command, "--notices", "GL2001.TXT", "gl2002.txt", "GL2003.TXT"});
    ASSERT_EQ(files.exit_status, 0) << files;
    std::string err = files.err;
    for (const char* name : {"GL2001.TXT", "gl2002.txt", "GL2003.TXT"}) {
      const std::size_t at = err.find(std::string("Finished with ") + name);
      if (at != std::string::npos) err.insert(at + 14, "seasons.zip/");
    }
    for (const char* threads : {"1", "4"}) {
      const RunResult zip = dir.Run({command, "--notices", "--threads", threads, "seasons.zip"});
      EXPECT_EQ(zip.exit_status, 0) << zip;
      EXPECT_TRUE(SameBytes(zip.out, files.out)) << zip;
      EXPECT_EQ(zip.err, err) << zip;
    }
  }
  // The archive of every season, to a report file, beside a game log.
  const RunResult all = dir.RunShell(R"("$Q" schedule seasons.zip GL2001.TXT > all.csv)");
  EXPECT_EQ(all.exit_status, 0) << all;
  EXPECT_EQ(all.err,
            "Finished with seasons.zip/GL2001.TXT\nFinished with seasons.zip/gl2002.txt\n"
            "Finished with seasons.zip/GL2003.TXT\nFinished with GL2001.TXT\n")
      << all;
}

// The pool of reading threads passes over the game logs that are read in
// one pass (a pipe, archive members) among files, reading ahead past them:
// the same report, notices and status as one thread.
TEST(QuillboxZip, PipesAndMembersAmongFilesGiveTheReportOfOneThread) {
  Workdir dir;
  dir.Write("GL1.txt", Season(11, 2001, 500));
  dir.Write("GL2.txt", Season(12, 2002, 300));
  dir.Write("GL3.txt", Season(13, 2003, 400));
  dir.Write("piped.txt", Season(14, 2004, 200));
  dir.Write("seasons.zip",
            ZipOf({{"GL2005.TXT", Season(15, 2005, 250)}, {"GL2006.TXT", Season(16, 2006, 90)}}));
  for (const std::string command : {"comeback", "schedule"}) {
    const std::string run = "cat piped.txt | \"$Q\" " + command +
                            " --notices GL1.txt seasons.zip GL2.txt - GL3.txt --threads ";
    const RunResult one = dir.RunShell(run + "1");
    ASSERT_EQ(one.exit_status, 0) << one;
    for (const char* threads : {"2", "4"}) {
      SCOPED_TRACE(command + ", threads " + threads);
      const RunResult some = dir.RunShell(run + threads);
      EXPECT_EQ(some.exit_status, 0) << some;
      EXPECT_TRUE(SameBytes(some.out, one.out)) << some;
      EXPECT_EQ(some.err, one.err) << some;
    }
  }
}

TEST(QuillboxZip, ArchiveThatCannotBeReadIsToldAndFails) {
  Workdir dir;
  AddFixtures(dir);
  const std::string season = Season(4, 2019, 400);
  dir.Write("none.zip", ZipOf({{"readme.txt", "no game log here\r\n"}}));
  std::string damaged = ZipOf({{"GL2019.TXT", season}});
  // Bytes in the middle of the deflated member: the local header and the
  // central directory stay whole, so the member is found and fails inside.
  for (std::size_t i = damaged.size() / 3; i < damaged.size() / 3 + 64; ++i) damaged[i] = 'x';
  dir.Write("damaged.zip", damaged);
  dir.Write("cut.zip", damaged.substr(0, 40));
  const MessageCase cases[] = {
      {"no game log among the members", R"("$Q" comeback -o r.csv none.zip)", 0,
       "quillbox: warning: none.zip: no member is named GL*.TXT\n"
       "Down by 6 after 5:  0\nComebacks to win :  0\n0.000 Percent\n"},
      {"archive on standard input", R"(cat none.zip | "$Q" comeback -o r.csv -)", 1,
       "quillbox: Could not open the game log -: A zip archive is read only from a file, not "
       "from a pipe.\n"},
      {"archive on standard input from the file", R"("$Q" comeback -o r.csv - < none.zip)", 0,
       "quillbox: warning: -: no member is named GL*.TXT\n"
       "Down by 6 after 5:  0\nComebacks to win :  0\n0.000 Percent\n"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = dir.RunShell(c.script);
    EXPECT_EQ(run.exit_status, c.exit_status) << run;
    EXPECT_EQ(run.err, c.err) << run;
  }
  const RunResult cut = dir.Run({"schedule", "-o", "cut.csv", "cut.zip"});
  EXPECT_EQ(cut.exit_status, 1) << cut;
  EXPECT_EQ(cut.err.rfind("quillbox: Could not open the game log cut.zip: ", 0), 0u) << cut;
  EXPECT_EQ(cut.err.find('\n'), cut.err.size() - 1) << cut;
  EXPECT_FALSE(dir.Exists("cut.csv"));

  // A damaged member ends its data where the damage starts; the run goes on
  // and then tells it, and fails.
  const RunResult run = dir.Run({"schedule", "-o", "r.csv", "damaged.zip", "b.txt"});
  EXPECT_EQ(run.exit_status, 1) << run;
  const std::string told =
      "Finished with damaged.zip/GL2019.TXT\nFinished with b.txt\n"
      "quillbox: Could not read all of the game log damaged.zip/GL2019.TXT: ";
  EXPECT_EQ(run.err.substr(0, told.size()), told) << run;
  EXPECT_EQ(run.err.find('\n', told.size()), run.err.size() - 1) << run;
}

}  // namespace
}  // namespace quillbox
