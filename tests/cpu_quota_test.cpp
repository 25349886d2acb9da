// The CPU quota of a control group read from its files' text: limits rounded
// up to whole processors, "no limit" and text of any other form giving 0.
#include "cpu_quota.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Table-driven checks of two parsers, one given quota and period in a single text, the other as
// two texts. Each row holds a name for the failure trace, the input and the expected count: the
// quota divided by the period, rounded up, or 0 where the input gives no usable limit.
struct CpuMaxCase {
  const char* name;
  std::string text;
  unsigned processors;
};

TEST(CpuQuota, CgroupV2CpuMax) {
  const CpuMaxCase cases[] = {
      {"no limit", "max 100000\n", 0},
      {"two processors", "200000 100000\n", 2},
      {"one and a half rounds up", "150000 100000\n", 2},
      {"less than one is one", "5000 100000\n", 1},
      {"exactly one", "100000 100000", 1},
      {"other period", "300000 50000\n", 6},
      {"empty file", "", 0},
      {"quota alone", "200000\n", 0},
      {"no number", "lots 100000\n", 0},
      {"negative", "-1 100000\n", 0},
      {"zero period", "200000 0\n", 0},
      {"zero quota", "0 100000\n", 0},
      {"past 64 bits", "99999999999999999999999 100000\n", 0},
  };
  for (const CpuMaxCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quillbox::ProcessorsFromCpuMax(c.text), c.processors);
  }
}

struct CfsCase {
  const char* name;
  std::string quota;
  std::string period;
  unsigned processors;
};

TEST(CpuQuota, CgroupV1CfsQuota) {
  // Here -1 stands for no limit, where the single-text form uses the word max. 250001 over 125000
  // is just above 2, so 3 is expected; plain division of whole numbers would give 2.
  const CfsCase cases[] = {
      {"no limit", "-1\n", "100000\n", 0},
      {"three processors", "300000\n", "100000\n", 3},
      {"a quarter is one", "25000\n", "100000\n", 1},
      {"rounds up", "250001\n", "125000\n", 3},
      {"files missing", "", "", 0},
      {"period missing", "300000\n", "", 0},
      {"text", "lots\n", "100000\n", 0},
  };
  for (const CfsCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quillbox::ProcessorsFromCfsQuota(c.quota, c.period), c.processors);
  }
}

}  // namespace
