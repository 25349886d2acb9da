// Faults met by the file layer of a test build: the platform's backend is
// compiled again over stand-ins for its system calls (system_calls_posix.cpp,
// system_calls_win32.cpp), which do what the real calls do unless a test
// arranges otherwise here. Only programs built with that copy see them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace quillbox::testing {

struct SystemFaults {
  // The write call with this number (counted from 1 since ResetFaults) fails
  // with the system's "disk full" error; the calls after it work again. 0:
  // none fails.
  int failing_write = 0;
  // Each write call takes at most this many bytes (0: all it is given), as a
  // pipe does when its reader is slow.
  std::size_t bytes_per_write = 0;
  // From this write call on (counted from 1), every write takes nothing and
  // reports no error. 0: never.
  int stalling_write = 0;
  // POSIX: every other write call is interrupted by a signal before it
  // writes anything (EINTR). Windows has no such thing; there it does nothing.
  bool interrupt_writes = false;
  // Reads of a file fail from this offset on with the system's "I/O error",
  // as on a bad sector: a read that starts there or later fails, one that
  // starts before it takes only the bytes before it. The maximum: none fails.
  std::uint64_t failing_read_from = std::numeric_limits<std::uint64_t>::max();
  // The next emptying of a file (ftruncate, SetEndOfFile) fails with the
  // system's "I/O error".
  bool fail_next_emptying = false;

  // Each runs once, the next time the layer makes that call, and is then
  // cleared. POSIX: just before the next flock (the moment between creating
  // a report and holding it). Both: just after the next close of a file.
  std::function<void()> before_lock;
  std::function<void()> after_close;

  int write_calls = 0;  // write calls made since ResetFaults
};

// The faults in force, for the stand-ins and for tests to arrange.
SystemFaults& Faults();
// No faults, counts at 0.
void ResetFaults();
// The system's text for its "disk full" error, as the file layer words it.
std::string DiskFullReason();
// The same for the "I/O error" of a failing read.
std::string ReadErrorReason();

// Faults arranged by one test end with it: none when it starts, none after.
struct FaultScope {
  FaultScope() { ResetFaults(); }
  ~FaultScope() { ResetFaults(); }
  FaultScope(const FaultScope&) = delete;
  FaultScope& operator=(const FaultScope&) = delete;
};

// For the stand-ins: runs a one-shot hook, cleared before it runs (so that
// it may arrange the next one).
void RunOnce(std::function<void()>& hook);
// For the stand-ins: whether a one-shot fault is set, clearing it.
bool TakeOnce(bool& fault);

}  // namespace quillbox::testing
