// The global allocation functions of a test program with an allocation
// limit (allocation_limit.h): malloc and free, and std::bad_alloc past the
// limit. The array and non-throwing forms go through these.
#include "fault/allocation_limit.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

std::atomic<std::size_t> most_allocated{std::numeric_limits<std::size_t>::max()};

}  // namespace

namespace quillbox::testing {

void SetAllocationLimit(std::size_t most_bytes) { most_allocated = most_bytes; }
void LiftAllocationLimit() { most_allocated = std::numeric_limits<std::size_t>::max(); }

}  // namespace quillbox::testing

void* operator new(std::size_t size) {
  if (size > most_allocated.load(std::memory_order_relaxed)) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
