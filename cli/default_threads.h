// How many threads quillbox reads each game log on when --threads is not
// given.
#pragma once

namespace quillbox {

// The most threads the default ever gives; --threads may ask for more.
inline constexpr unsigned kMostDefaultThreads = 8;

// The default for a process that may run on `processors` (its affinity
// mask and any CPU quota of its control group: UsableProcessorCount), at
// most kMostDefaultThreads; at least 1.
int DefaultThreadCount(unsigned processors);

}  // namespace quillbox
