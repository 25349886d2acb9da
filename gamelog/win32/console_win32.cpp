// Console set-up for Windows: no signal ends a process on a failed write
// here (WriteFile returns the error), so the set-up only keeps the system's
// error boxes away; standard error is written with WriteFile.
#include <windows.h>

#include "console.h"

namespace quillbox {

void PrepareConsoleProcess() {
  // A console tool has nobody to click a box away: a missing drive or a
  // failing disk must come back to the caller as an error instead.
  const UINT mode = SetErrorMode(0);
  SetErrorMode(mode | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

bool WriteStandardError(std::string_view text) {
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    constexpr std::size_t kMaxChunk = 1 << 30;  // WriteFile takes a DWORD count
    const std::size_t left = text.size() - done;
    const DWORD chunk = static_cast<DWORD>(left < kMaxChunk ? left : kMaxChunk);
    DWORD took = 0;
    if (!WriteFile(handle, text.data() + done, chunk, &took, nullptr) || took == 0) return false;
    done += took;
  }
  return true;
}

}  // namespace quillbox
