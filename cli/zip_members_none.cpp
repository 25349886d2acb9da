// Zip archives in a build without an archive library (the Windows cross
// build): every archive is refused with the reason.
#include "zip_members.h"

namespace quillbox {
namespace {

constexpr char kNotSupported[] = "Zip archives are not supported in this build.";

}  // namespace

bool ListGameLogMembers(const ZipArchive&, std::vector<ZipMember>&, std::string& reason) {
  reason = kNotSupported;
  return false;
}

std::unique_ptr<ReadableFile> OpenGameLogMember(const ZipArchive&, const ZipMember&,
                                                std::string& reason) {
  reason = kNotSupported;
  return nullptr;
}

}  // namespace quillbox
