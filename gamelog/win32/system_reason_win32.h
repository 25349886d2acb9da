// The system's own words for a Win32 error code, for the file and stream
// backends alike. Win32 backends only.
#pragma once

#include <windows.h>

#include <string>

namespace quillbox {

// The system's text for `error`, without the line end it carries; "System
// error N." when the system has none.
inline std::string SystemReason(DWORD error) {
  char text[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, text, static_cast<DWORD>(sizeof text), nullptr);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                        text[length - 1] == ' ' || text[length - 1] == '\t')) {
    --length;
  }
  if (length == 0) return "System error " + std::to_string(error) + ".";
  return std::string(text, length);
}

}  // namespace quillbox
