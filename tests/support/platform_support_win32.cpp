// Process-level test helpers on Windows: no file size limit exists, and
// standard output is redirected with SetStdHandle to a temporary file.
#include <windows.h>

#include "support/platform_support.h"
#include "support/temp_dir.h"

namespace quillbox::testing {

std::optional<int> RunWithFileSizeLimit(unsigned long long, const std::function<int()>&) {
  return std::nullopt;
}

std::string CaptureStandardOutput(const std::function<void()>& body) {
  TempDir dir;
  const std::string name = dir.file("stdout.bin");
  HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  SetStdHandle(STD_OUTPUT_HANDLE, file);
  body();
  SetStdHandle(STD_OUTPUT_HANDLE, saved);
  CloseHandle(file);
  return TempDir::read(name);
}

}  // namespace quillbox::testing
