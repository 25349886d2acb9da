// Writes the number of threads quillbox would read on by default in this
// process, and nothing else, for the tests that run it under taskset.
#include <cstdio>

#include "default_threads.h"
#include "processors.h"

int main() {
  std::printf("%d\n", quillbox::DefaultThreadCount(quillbox::UsableProcessorCount()));
  return 0;
}
