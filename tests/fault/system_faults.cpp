// The faults in force for the stand-ins of either platform (system_faults.h).
#include "fault/system_faults.h"

#include <utility>

namespace quillbox::testing {

SystemFaults& Faults() {
  static SystemFaults faults;
  return faults;
}

void ResetFaults() { Faults() = SystemFaults{}; }

void RunOnce(std::function<void()>& hook) {
  std::function<void()> run = std::move(hook);
  hook = nullptr;
  if (run) run();
}

bool TakeOnce(bool& fault) { return std::exchange(fault, false); }

}  // namespace quillbox::testing
