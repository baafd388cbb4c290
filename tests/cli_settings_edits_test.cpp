// ROW=VALUE edits of a settings file, the one way the goldens, the tests and
// the measurements set their games up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/settings_edits.h"

namespace {

// Three rows as the shipped file writes them: a label line, then the numbers.
const std::string Three =
    "Player 1 Level\r\n0 6 0\r\nPlayer 2 Level\r\n0 6 3\r\nDemo Mode\r\n0 1 0\r\n";

// Rows count from 1 and take up two lines each; an edit replaces the third number and keeps the
// first two. Edits apply in order, so 3=1 followed by 3=99999 leaves 99999, and leading zeros in
// the row do not matter.
TEST(SettingsEdits, ChangeOnlyTheValueOfTheirRow) {
  const struct {
    std::vector<std::string> edits;
    std::string numbers1, numbers2, numbers3;
  } cases[] = {
      {{"2=0"}, "0 6 0", "0 6 0", "0 1 0"},
      {{"1=-12345"}, "0 6 -12345", "0 6 3", "0 1 0"},
      {{"3=1", "3=99999"}, "0 6 0", "0 6 3", "0 1 99999"},
      {{"001=5", "2=0"}, "0 6 5", "0 6 0", "0 1 0"},
      {{}, "0 6 0", "0 6 3", "0 1 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edits.empty() ? "none" : c.edits[0]);
    std::string bytes = Three;
    EXPECT_EQ(EditSettingsText(bytes, c.edits), "");
    EXPECT_EQ(bytes, "Player 1 Level\r\n" + c.numbers1 + "\r\nPlayer 2 Level\r\n" + c.numbers2 +
                         "\r\nDemo Mode\r\n" + c.numbers3 + "\r\n");
  }
}

// The edits are taken all together or not at all: with 2=0 and 100=1 the first is sound, yet row 2
// keeps its 3. Row 100 is within the permitted range but not in this file, hence the other
// message. Six digits are too many, while 99999 and -12345 pass.
TEST(SettingsEdits, AFaultLeavesTheFileAsItWas) {
  const struct {
    std::vector<std::string> edits;
    std::string says;
  } cases[] = {
      {{"0=1"}, "ROW from 1 to 100"},
      {{"101=1"}, "ROW from 1 to 100"},
      {{"2="}, "not '2='"},
      {{"=1"}, "not '=1'"},
      {{"2=1a"}, "not '2=1a'"},
      {{"2=123456"}, "not '2=123456'"},
      {{"2"}, "not '2'"},
      {{"2=-"}, "not '2=-'"},
      {{"4=1"}, "has no row 4"},
      {{"2=0", "100=1"}, "has no row 100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edits.back());
    std::string bytes = Three;
    const std::string fault = EditSettingsText(bytes, c.edits);
    EXPECT_NE(fault.find(c.says), std::string::npos) << fault;
    EXPECT_EQ(bytes, Three);
  }
  // Checks the wording of an edit without any file, so whether row 14 exists plays no part. A
  // minus sign is accepted, a plus sign is not.
  EXPECT_EQ(SettingsEditFault("14=-20"), "");
  EXPECT_NE(SettingsEditFault("14=+20"), "");
}

TEST(SettingsEdits, ARowWithoutNumbersIsRefused) {
  std::string bytes = "Player 1 Level\r\nnumbers\r\n";
  EXPECT_NE(EditSettingsText(bytes, {"1=2"}).find("has no numbers"), std::string::npos);
}

}  // namespace
