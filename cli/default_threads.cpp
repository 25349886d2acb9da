// The default thread count: the processors the system lets this process
// use, not the processors the machine has.
#include "default_threads.h"

#include <algorithm>

#include "processors.h"

namespace quillbox {

int DefaultThreadCount() {
  return static_cast<int>(std::clamp(UsableProcessorCount(), 1u, kMostDefaultThreads));
}

}  // namespace quillbox
