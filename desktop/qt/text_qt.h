// Our texts are bytes in the system's 8-bit encoding; Qt's widgets take
// QString. This is where the one becomes the other for every Qt backend.
#pragma once

#include <QString>
#include <string>

namespace quillbox {

// The QString that `bytes` stand for in the local 8-bit encoding.
inline QString TextFromBytes(const std::string& bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace quillbox
