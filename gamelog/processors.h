// Processors seam: how many processors this process may run on, for the
// tools that spread work over threads. The desktop programs never call it.
#pragma once

namespace quillbox {

// The processors this process may run on: those of its affinity mask, fewer
// where a CPU quota of its control group allows less time than that (a
// quota of 1.5 processors counts as 2). At least 1, also when the system
// tells nothing.
unsigned UsableProcessorCount();

}  // namespace quillbox
