// The game logs of the command-line tool as it opens them: a file, standard
// input ("-"), a pipe or FIFO, or a zip archive standing for its members.
// A file takes positioned reads, so that several threads may read it; all
// the others are read in one pass from their first byte.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "file_io.h"
#include "line_fields.h"
#include "stream_io.h"
#include "zip_members.h"

namespace quillbox {

// The game log name that stands for standard input.
inline constexpr char kStandardInputName[] = "-";

// One game log, opened, not yet read.
struct GameLogInput {
  std::string name;                    // as notices and messages name it: NAME, or ARCHIVE/MEMBER
  FileIdentity identity;               // of the file it comes from (the archive, for a member)
  std::unique_ptr<ReadableFile> file;  // null for a member until its turn
  bool seekable = false;               // `file` takes reads at any offset
  bool is_member = false;              // a member of `archive`, opened at its turn
  ZipArchive archive;
  ZipMember member;
};

// What the game log `name` leads to ("-": standard input).
FileIdentity IdentifyGameLog(const std::string& name);

// Opens the game log `name` and appends what it stands for to `inputs`:
// itself, or for a zip archive each member named GL*.TXT in name order (the
// archive's file is open, its members are opened at their turn; an archive
// without such a member appends nothing). A file is
// held for sole use; its first bytes are read now, so that a file that
// cannot be read fails here. False with the reason otherwise.
bool OpenGameLogInput(const std::string& name, std::vector<GameLogInput>& inputs,
                      std::string& reason);

// The bytes of `input` for one pass from its first byte (a member is opened
// now), every one of them also fed to `check` as it is read. Null with the
// reason when a member cannot be opened.
std::unique_ptr<ReadableFile> OnePassSource(GameLogInput& input, LineFieldCheck& check,
                                            std::string& reason);

// Feeds `check` from the first byte of `file` until its answer is settled
// or the data ends (a failed read ends it too).
void CheckFromFirstByte(ReadableFile& file, LineFieldCheck& check);

}  // namespace quillbox
