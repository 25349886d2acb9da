// Process-level helpers for tests whose set-up differs by platform.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quillbox::testing {

// Runs `body` in a child process whose files may grow to `limit` bytes at
// most, with SIGXFSZ ignored so that a write past the limit comes back cut
// short or failed. Returns the body's result (0 to 255) as the child's exit
// code, or nothing where the platform has no such limit.
std::optional<int> RunWithFileSizeLimit(unsigned long long limit, const std::function<int()>& body);

// Runs `body` with the process's standard output sent to a temporary file
// and returns what reached it. Standard output is put back afterwards.
std::string CaptureStandardOutput(const std::function<void()>& body);

}  // namespace quillbox::testing
