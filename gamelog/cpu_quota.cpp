// Reads a cgroup CPU quota's text by hand: a few decimal numbers, so no
// stream or locale is involved.
#include "cpu_quota.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace quillbox {

namespace {

// Strips the blanks and the line end that surround the numbers in the files.
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A whole decimal number of at least one digit, without sign; nothing for
// any other text and for a number past 64 bits.
std::optional<std::uint64_t> Count(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

unsigned ProcessorsFor(std::uint64_t quota, std::uint64_t period) {
  if (quota == 0 || period == 0) return 0;  // no share of time at all: no usable limit
  const std::uint64_t processors = quota / period + (quota % period != 0 ? 1 : 0);
  return processors > std::numeric_limits<unsigned>::max() ? std::numeric_limits<unsigned>::max()
                                                           : static_cast<unsigned>(processors);
}

}  // namespace

unsigned ProcessorsFromCpuMax(std::string_view cpu_max) {
  cpu_max = Trimmed(cpu_max);
  const std::size_t blank = cpu_max.find(' ');
  if (blank == std::string_view::npos) return 0;
  const std::string_view quota = cpu_max.substr(0, blank);
  if (quota == "max") return 0;
  const auto quota_us = Count(quota);
  const auto period_us = Count(Trimmed(cpu_max.substr(blank + 1)));
  if (!quota_us || !period_us) return 0;
  return ProcessorsFor(*quota_us, *period_us);
}

unsigned ProcessorsFromCfsQuota(std::string_view quota, std::string_view period) {
  const auto quota_us = Count(Trimmed(quota));  // "-1", no limit, is no count
  const auto period_us = Count(Trimmed(period));
  if (!quota_us || !period_us) return 0;
  return ProcessorsFor(*quota_us, *period_us);
}

}  // namespace quillbox
