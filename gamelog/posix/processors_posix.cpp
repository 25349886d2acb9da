// Usable processors on Linux: the affinity mask (sched_getaffinity, which
// taskset and container runtimes set) and the CPU quota of each control
// group the process is in, cgroup v2 and v1 alike. Reads only /proc and
// /sys/fs/cgroup; nothing is written.
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cpu_quota.h"
#include "processors.h"

namespace quillbox {

namespace {

constexpr const char* kCgroupRoot = "/sys/fs/cgroup";
// Affinity masks are sized for this many processors first, then doubled
// while the kernel says the mask is too small for its processors.
constexpr int kFirstMaskProcessors = 1024;
constexpr int kMostMaskProcessors = 1 << 20;

// The whole text of a small file, "" when it cannot be read.
std::string FileText(const std::string& name) {
  std::ifstream file(name);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

unsigned AffinityCount() {
  for (int processors = kFirstMaskProcessors; processors <= kMostMaskProcessors; processors *= 2) {
    cpu_set_t* mask = CPU_ALLOC(processors);
    if (mask == nullptr) break;
    const std::size_t size = CPU_ALLOC_SIZE(processors);
    CPU_ZERO_S(size, mask);
    const bool known = ::sched_getaffinity(0, size, mask) == 0;
    const int count = known ? CPU_COUNT_S(size, mask) : 0;
    CPU_FREE(mask);
    if (known) return static_cast<unsigned>(count);
    if (errno != EINVAL) break;  // EINVAL: the mask is smaller than the kernel's
  }
  return std::thread::hardware_concurrency();  // 0 when unknown as well
}

// The tighter of two processor counts, 0 standing for no limit.
unsigned Tighter(unsigned a, unsigned b) {
  if (a == 0) return b;
  return b != 0 && b < a ? b : a;
}

// The tightest quota of the group at `path` under `base` and of each group
// above it, up to the mount root `base` itself (a parent's quota bounds its
// children); 0 when none is set.
template <typename ReadQuota>
unsigned TightestQuota(const std::string& base, std::string path, ReadQuota read_quota) {
  unsigned tightest = 0;
  while (true) {
    tightest = Tighter(tightest, read_quota(base + path));
    if (path.empty() || path == "/") break;
    const std::size_t slash = path.find_last_of('/');
    path.erase(slash == std::string::npos ? 0 : slash);
  }
  return tightest;
}

unsigned V2Quota(const std::string& dir) {
  return ProcessorsFromCpuMax(FileText(dir + "/cpu.max"));
}

unsigned V1Quota(const std::string& dir) {
  return ProcessorsFromCfsQuota(FileText(dir + "/cpu.cfs_quota_us"),
                                FileText(dir + "/cpu.cfs_period_us"));
}

// The CPU quota over all the groups /proc/self/cgroup names ("ID:CONTROLLERS:
// PATH" a line; cgroup v2's line has no controllers). Inside a container the
// path may be the host's, so each group's mount root is tried as well (the
// walk up from the group's path ends there).
unsigned CgroupQuota() {
  std::istringstream lines(FileText("/proc/self/cgroup"));
  unsigned tightest = 0;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t first = line.find(':');
    const std::size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    if (controllers.empty()) {
      for (const std::string& base :
           {std::string(kCgroupRoot), std::string(kCgroupRoot) + "/unified"}) {
        tightest = Tighter(tightest, TightestQuota(base, path, V2Quota));
      }
    } else if (("," + controllers + ",").find(",cpu,") != std::string::npos) {
      const std::string base = std::string(kCgroupRoot) + "/" + controllers;
      tightest = Tighter(tightest, TightestQuota(base, path, V1Quota));
    }
  }
  return tightest;
}

}  // namespace

unsigned UsableProcessorCount() {
  return std::max(Tighter(AffinityCount(), CgroupQuota()), 1u);
}

}  // namespace quillbox
