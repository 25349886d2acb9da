// The Windows file layer over stand-ins for its file functions, in the
// manner of fmt's posix-mock.h: each stand-in does what the real function
// does unless the faults in force (system_faults.h) say otherwise; the layer
// itself is compiled here again, unchanged, with its calls pointed at them.
#include <windows.h>

#include "fault/system_faults.h"

namespace quillbox::fault {

// Declared ahead of the include below, because the qualified names the macro makes must already be
// known where the layer uses them.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD attributes, HANDLE template_file);
BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE handle, LPCVOID data, DWORD size, LPDWORD took, LPOVERLAPPED overlapped);
DWORD SetFilePointer(HANDLE handle, LONG low, PLONG high, DWORD method);
BOOL SetEndOfFile(HANDLE handle);
BOOL CloseHandle(HANDLE handle);
BOOL GetFileInformationByHandle(HANDLE handle, LPBY_HANDLE_FILE_INFORMATION info);

}  // namespace quillbox::fault

// A wrapped call such as CloseHandle(h) becomes ::quillbox::fault::CloseHandle(h).
#define QUILLBOX_SYSTEM_CALL(call) ::quillbox::fault::call
#include "win32/file_io_win32.cpp"

namespace quillbox::testing {

// The code is the one WriteFile sets below, so a test can compare this text with the reason it
// gets.
std::string DiskFullReason() { return SystemReason(ERROR_DISK_FULL); }

std::string ReadErrorReason() { return SystemReason(ERROR_CRC); }

}  // namespace quillbox::testing

namespace quillbox::fault {

using testing::Faults;

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD attributes, HANDLE template_file) {
  return ::CreateFileA(name, access, share, security, disposition, attributes, template_file);
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED overlapped) {
  const std::uint64_t failing_from = Faults().failing_read_from;
  // The maximum means no read fault, and the position is then not even asked for.
  if (failing_from != std::numeric_limits<std::uint64_t>::max()) {
    LONG high = 0;
    // A move of 0 from the current position changes nothing and reports where the read would
    // start, its upper half in `high`.
    const DWORD low = ::SetFilePointer(handle, 0, &high, FILE_CURRENT);
    const std::uint64_t at = (static_cast<std::uint64_t>(static_cast<DWORD>(high)) << 32) | low;
    if (at >= failing_from) {
      *got = 0;
      SetLastError(ERROR_CRC);
      return FALSE;
    }
    // With failing_from 10, a read of 8 at offset 6 is cut to 4; the next one starts at 10 and
    // fails above. The difference is below `size` here, so the cast loses nothing.
    if (size > failing_from - at) size = static_cast<DWORD>(failing_from - at);
  }
  return ::ReadFile(handle, buffer, size, got, overlapped);
}

BOOL WriteFile(HANDLE handle, LPCVOID data, DWORD size, LPDWORD took, LPOVERLAPPED overlapped) {
  testing::SystemFaults& faults = Faults();
  // Counted before any fault is looked at, so the first call is 1 and failed or stalled calls
  // count too.
  const int call = ++faults.write_calls;
  if (call == faults.failing_write) {
    *took = 0;
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  // The test for 0 is needed, since every call number is at least 0 and all writes would stall.
  if (faults.stalling_write != 0 && call >= faults.stalling_write) {
    *took = 0;
    SetLastError(NO_ERROR);
    return TRUE;
  }
  // At 10 bytes per write, a call with 25 takes 10; the caller has to offer the other 15 again.
  if (faults.bytes_per_write != 0 && size > faults.bytes_per_write) {
    size = static_cast<DWORD>(faults.bytes_per_write);
  }
  return ::WriteFile(handle, data, size, took, overlapped);
}

DWORD SetFilePointer(HANDLE handle, LONG low, PLONG high, DWORD method) {
  return ::SetFilePointer(handle, low, high, method);
}

BOOL SetEndOfFile(HANDLE handle) {
  // The flag is cleared as it is read, so only one call fails, and the file keeps its length
  // because the real call is skipped.
  if (testing::TakeOnce(Faults().fail_next_emptying)) {
    SetLastError(ERROR_IO_DEVICE);
    return FALSE;
  }
  return ::SetEndOfFile(handle);
}

BOOL CloseHandle(HANDLE handle) {
  const BOOL result = ::CloseHandle(handle);
  // Saved before the hook runs, whose own system calls may change the last error; the caller then
  // sees the error state of the close itself.
  const DWORD error = GetLastError();
  testing::RunOnce(Faults().after_close);
  SetLastError(error);
  return result;
}

BOOL GetFileInformationByHandle(HANDLE handle, LPBY_HANDLE_FILE_INFORMATION info) {
  return ::GetFileInformationByHandle(handle, info);
}

}  // namespace quillbox::fault
