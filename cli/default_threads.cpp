// The default thread count: the processors the system lets this process
// use, not the processors the machine has.
#include "default_threads.h"

#include <algorithm>

namespace quillbox {

int DefaultThreadCount(unsigned processors) {
  return static_cast<int>(std::clamp(processors, 1u, kMostDefaultThreads));
}

}  // namespace quillbox
