// Zip archives as the command-line tool reads them: an archive given as a
// game log stands for its members named GL*.TXT, each streamed out of the
// archive in turn, never extracted to disk. Builds without an archive
// library refuse every archive with a clear reason.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "file_io.h"

namespace quillbox {

// Whether `first_bytes`, the start of a file, is the start of a zip
// archive (a member's local header, or the end record of an empty one).
bool LooksLikeZip(std::string_view first_bytes);

// Whether a member's name matches GL*.TXT, whatever the case of its letters.
bool IsGameLogMemberName(std::string_view name);

// Name order: letters compared without their case (gl2002.txt between
// GL2001.TXT and GL2003.TXT), then byte by byte.
bool ComesBefore(std::string_view a, std::string_view b);

// One member of an archive that is a game log.
struct ZipMember {
  std::string name;         // as the archive holds it
  std::uint64_t index = 0;  // its place among the archive's entries, from 0
};

// An archive file, shared by the listing and every member read from it.
struct ZipArchive {
  std::shared_ptr<ReadableFile> file;  // positioned reads
  std::uint64_t size = 0;              // bytes
};

// The members of `archive` that are game logs (regular files named
// GL*.TXT), in name order. False with the reason when the archive cannot
// be read, or when this build reads no archives.
bool ListGameLogMembers(const ZipArchive& archive, std::vector<ZipMember>& members,
                        std::string& reason);

// The bytes of `member`, uncompressed, read in one pass from its first
// byte: offsets must follow one another. A damaged member fails its read
// with the reason. Null with the reason when it cannot be found.
std::unique_ptr<ReadableFile> OpenGameLogMember(const ZipArchive& archive, const ZipMember& member,
                                                std::string& reason);

}  // namespace quillbox
