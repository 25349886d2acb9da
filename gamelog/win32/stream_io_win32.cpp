// Streams for Windows: ReadFile and WriteFile in order over the standard
// handles and devices, and GetFileInformationByHandle for a file's
// identity. Windows has no FIFOs in the file system and no numbered
// descriptors to reuse, so those parts are simple refusals or nothing.
#include <windows.h>

#include <string>

#include "stream_io.h"
#include "win32/system_reason_win32.h"

namespace quillbox {
namespace {

// Largest count handed to one ReadFile or WriteFile.
constexpr DWORD kMaxTransfer = 1u << 30;

DWORD Clamped(std::size_t size) {
  return static_cast<DWORD>(size < kMaxTransfer ? size : kMaxTransfer);
}

FileIdentity IdentifyHandle(HANDLE handle) {
  FileIdentity identity;
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return identity;
  // Pipes and consoles have no file number; they are never the same file
  // as a game log, so they count as no file here.
  if (!GetFileInformationByHandle(handle, &info)) return identity;
  identity.exists = true;
  identity.regular = GetFileType(handle) == FILE_TYPE_DISK &&
                     (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  identity.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  identity.device = info.dwVolumeSerialNumber;
  identity.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  if (identity.regular) {
    identity.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  }
  return identity;
}

class HandleStream : public ByteStream {
 public:
  HandleStream(HANDLE handle, bool owned) : handle_(handle), owned_(owned) {}
  ~HandleStream() override {
    if (owned_) CloseHandle(handle_);
  }
  HandleStream(const HandleStream&) = delete;
  HandleStream& operator=(const HandleStream&) = delete;

  std::int64_t read(char* buffer, std::size_t size, std::string& reason) override {
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE || size == 0) return 0;
    DWORD got = 0;
    if (ReadFile(handle_, buffer, Clamped(size), &got, nullptr)) return got;
    const DWORD error = GetLastError();
    // A pipe whose writer has closed it has simply ended.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    reason = SystemReason(error);
    return -1;
  }

 private:
  HANDLE handle_;
  bool owned_;
};

class HandleSink : public ByteSink {
 public:
  explicit HandleSink(HANDLE handle) : handle_(handle) {}
  StreamWrite write_all(const char* data, std::size_t size, std::string& reason) override {
    std::size_t done = 0;
    while (done < size) {
      DWORD took = 0;
      if (!WriteFile(handle_, data + done, Clamped(size - done), &took, nullptr)) {
        const DWORD error = GetLastError();
        reason = SystemReason(error);
        // ERROR_NO_DATA: the pipe is being closed by its reader.
        return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ? StreamWrite::kReaderGone
                                                                    : StreamWrite::kFailed;
      }
      if (took == 0) {
        reason = "The system took no bytes.";
        return StreamWrite::kFailed;
      }
      done += took;
    }
    return StreamWrite::kWritten;
  }
  bool close(std::string&) override { return true; }  // a standard handle stays open

 private:
  HANDLE handle_;
};

}  // namespace

FileIdentity IdentifyFile(const std::string& name) {
  // No access asked for: the file's identity is read even while another
  // program holds it for sole use. Backup semantics let a folder open too.
  HANDLE handle =
      CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  const FileIdentity identity = IdentifyHandle(handle);
  CloseHandle(handle);
  return identity;
}

FileIdentity IdentifyStandardInput() { return IdentifyHandle(GetStdHandle(STD_INPUT_HANDLE)); }

FileIdentity IdentifyStandardOutput() { return IdentifyHandle(GetStdHandle(STD_OUTPUT_HANDLE)); }

// A missing standard handle is null here, never a number that a file
// opened later would take, so there is nothing to open.
void EnsureStandardStreamsOpen() {}

std::unique_ptr<ByteStream> OpenByteStream(const std::string& name, std::string& reason) {
  HANDLE handle = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    reason = SystemReason(GetLastError());
    return nullptr;
  }
  return std::make_unique<HandleStream>(handle, true);
}

std::unique_ptr<ByteStream> StandardInputStream() {
  return std::make_unique<HandleStream>(GetStdHandle(STD_INPUT_HANDLE), false);
}

// Standard input is always read as a stream here.
std::unique_ptr<ReadableFile> StandardInputFile() { return nullptr; }

std::unique_ptr<ByteSink> OpenFifoForWriting(const std::string&, std::string& reason) {
  reason = "FIFOs are not supported on this system.";
  return nullptr;
}

std::unique_ptr<ByteSink> StandardOutputStream() {
  return std::make_unique<HandleSink>(GetStdHandle(STD_OUTPUT_HANDLE));
}

}  // namespace quillbox
