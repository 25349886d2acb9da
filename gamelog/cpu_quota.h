// The CPU quota of a control group, read from the text of its files: how
// many processors' worth of time it grants. Portable: the files are read by
// the backend, only their text comes here.
#pragma once

#include <string_view>

namespace quillbox {

// The processors granted by a cgroup v2 "cpu.max" text ("QUOTA PERIOD", in
// microseconds, or "max PERIOD" for no limit), rounded up: "150000 100000"
// grants 2. Returns 0 for no limit and for text that is not of this form.
unsigned ProcessorsFromCpuMax(std::string_view cpu_max);

// The same from cgroup v1's "cpu.cfs_quota_us" and "cpu.cfs_period_us"
// texts; a quota of -1 is no limit. Returns 0 for no limit and for text
// that is no number.
unsigned ProcessorsFromCfsQuota(std::string_view quota, std::string_view period);

}  // namespace quillbox
