// The identity checks of one run's game logs and report.
#include "same_files.h"

#include "input_source.h"
#include "messages.h"
#include "report_output.h"
#include "stream_io.h"

namespace quillbox {
namespace {

// Files whose bytes a second use would change or take away.
bool Guarded(const FileIdentity& identity) {
  return identity.exists && (identity.regular || identity.fifo);
}

}  // namespace

std::string SameFileConflict(const std::vector<std::string>& game_logs,
                             const std::string& report_name) {
  // Holds one identity per game log at the same index, so the report check below can reuse them
  // and still name the log it meets.
  std::vector<FileIdentity> identities;
  for (std::size_t i = 0; i < game_logs.size(); ++i) {
    identities.push_back(IdentifyGameLog(game_logs[i]));
    // Looks only at earlier names, so each pair is compared once and the later name is the one
    // refused: for a, b, a the third fails against the first.
    for (std::size_t before = 0; before < i; ++before) {
      if (Guarded(identities[i]) && identities[i].same_as(identities[before])) {
        return CouldNotOpenGameLogText(game_logs[i],
                                       SameAsGameLogNamedBeforeReason(game_logs[before]));
      }
    }
  }
  const FileIdentity report =
      report_name == kStandardOutputName ? IdentifyStandardOutput() : IdentifyFile(report_name);
  for (std::size_t i = 0; i < identities.size(); ++i) {
    // A report that does not exist yet is not guarded, so it passes here and is left for the
    // opening to create.
    if (Guarded(report) && report.same_as(identities[i])) {
      return CouldNotOpenReportText(report_name, SameAsGameLogReason(game_logs[i]));
    }
  }
  return "";
}

}  // namespace quillbox
