// What the report and click-sequence tests share: game log lines built from
// a few field values, the fixture files of tests/data, and a byte-for-byte
// comparison that prints both sides escaped.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillbox::testing {

// One game log line: 161 items separated by commas, ended by CR LF. Item n
// is `items[n]` written as it stands (so a value is an unquoted item unless
// it brings its own quotes); items not given are empty.
inline std::string GameLogLine(const std::map<int, std::string>& items) {
  std::string line;
  for (int n = 1; n <= 161; ++n) {
    if (n > 1) line += ',';
    const auto item = items.find(n);
    if (item != items.end()) line += item->second;
  }
  return line + "\r\n";
}

// The bytes of tests/data/`name`; a missing fixture is a test fault.
inline std::string DataFile(const std::string& name) {
  const std::string path = std::string(QUILLBOX_TEST_DATA) + "/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The name of tests/data/`name` as the reader takes it.
inline std::string DataFileName(const std::string& name) {
  return std::string(QUILLBOX_TEST_DATA) + "/" + name;
}

// `bytes` with CR, LF, tab, NUL and other control or high bytes visible.
inline std::string Escaped(std::string_view bytes) {
  std::string out;
  for (const unsigned char c : bytes) {
    switch (c) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n\n";
        break;  // one output line per row
      case '\t':
        out += "\\t";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (c < 32 || c >= 127) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

// Equal bytes, or a failure that shows both sides escaped and where they part.
inline ::testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return ::testing::AssertionFailure()
         << "bytes differ from offset " << at << " (actual " << actual.size() << " bytes, expected "
         << expected.size() << ")\n--- actual:\n"
         << Escaped(actual) << "\n--- expected:\n"
         << Escaped(expected);
}

}  // namespace quillbox::testing
