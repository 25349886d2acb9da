// The Win32 choosers' settings for the two prompts' requests: the option
// bits and the NUL-joined filter text that the common dialogs are given.
#include "win32/file_chooser_win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_prompts.h"
#include "report_test_support.h"

namespace quillbox {
namespace {

using namespace std::string_literals;

TEST(Win32ChooserSettings, OptionBitsAndFilterTextOfBothPrompts) {
  struct Case {
    const char* name;
    FileChooserRequest request;
    std::uint32_t flags;
    std::string filter_text;
  };
  // Explorer style 0x80000, hook 0x20, working folder kept 0x8, no read-only
  // box 0x4; the game log must exist (0x1000), a new report name may not.
  const std::vector<Case> cases = {
      {"game log", GameLogChooserRequest(nullptr), 0x8102C, "Text \0GL*.txt\0\0\0"s},
      {"report", ReportChooserRequest(nullptr), 0x8002C,
       "Comma Separated Values\0*.csv\0TEXT\0*.txt\0\0\0"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooserFlags(c.request), c.flags) << std::hex << ChooserFlags(c.request);
    EXPECT_TRUE(testing::SameBytes(ChooserFilterText(c.request.filters), c.filter_text));
  }
}

TEST(Win32ChooserSettings, NoFiltersGiveTheEndOfTheListAlone) {
  EXPECT_TRUE(testing::SameBytes(ChooserFilterText({}), "\0\0"s));
}

}  // namespace
}  // namespace quillbox
