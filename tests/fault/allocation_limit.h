// An allocation limit for one test program, which links allocation_limit.cpp
// and so takes the global allocation functions from it: while a limit is in
// force, any single allocation larger than it fails with std::bad_alloc, as
// the growth of an item too long for the memory there is would.
#pragma once

#include <cstddef>

namespace quillbox::testing {

// The largest single allocation that succeeds; none is refused once the
// limit is lifted.
void SetAllocationLimit(std::size_t most_bytes);
void LiftAllocationLimit();

// The limit in force while it lives.
struct AllocationLimit {
  explicit AllocationLimit(std::size_t most_bytes) { SetAllocationLimit(most_bytes); }
  ~AllocationLimit() { LiftAllocationLimit(); }
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;
};

}  // namespace quillbox::testing
