/*
 * Tests how the settings table is read from flarnox3.dat and written back. Most tests write a file
 * with exact bytes, call LoadSettings and compare the global table as a list of rows; others set
 * the table, save it and compare the bytes. A row is a label line followed by three numbers:
 * minimum, maximum and value. Failures are seen either as a stop code caught through the test
 * backend or, in the death tests, as the exit code of a child process.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/settings_table.h"
#include "files_temp_dir.h"
#include "platform/console/console.h"
#include "settings/settings_file.h"
#include "test_backend.h"

namespace {

struct Row {
  std::string name;
  int16_t min, max, value;
  bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* os) {
  *os << '"' << row.name << "\" " << row.min << ' ' << row.max << ' ' << row.value;
}

class SettingsFileTest : public GameDirectoryTest {
 protected:
  void SetUp() override {
    GameDirectoryTest::SetUp();
    // The marker values show whether a load touched a row, and the count of -1 whether it got as
    // far as setting the count. The loop includes MaxSettings because rows are numbered from 1.
    for (int k = 0; k <= MaxSettings; ++k) {
      SettingName[k] = "untouched";
      SettingMin[k] = SettingMax[k] = SettingValue[k] = 12345;
    }
    SettingCount = -1;
  }

  static std::vector<Row> LoadFrom(const std::string& bytes) {
    WriteFile("flarnox3.dat", bytes);
    LoadSettings();
    return Table();
  }
  static std::vector<Row> Table() {
    std::vector<Row> rows;
    // Row 0 is not part of the table, and a count of 0 or -1 gives an empty list.
    for (int k = 1; k <= SettingCount; ++k) {
      rows.push_back({SettingName[k], SettingMin[k], SettingMax[k], SettingValue[k]});
    }
    return rows;
  }

  TestBackend machine;
};

TEST_F(SettingsFileTest, OurSettingsFileRoundTripsByteForByte) {
  const std::string shipped = DataFile("flarnox3.dat");
  WriteFile("flarnox3.dat", shipped);
  LoadSettings();
  ASSERT_EQ(SettingCount, 20);
  for (int k = 1; k <= SettingCount; ++k) {
    EXPECT_LE(SettingName[k].size(), 20u) << k;
    EXPECT_FALSE(SettingName[k].empty()) << k;
    EXPECT_GE(SettingValue[k], SettingMin[k]) << k;
    EXPECT_LE(SettingValue[k], SettingMax[k]) << k;
  }
  for (int k : {DemoMode, DirtAndBoreShots, GroundCollapse, TanksFall, CeilingBounce, SpeakerSound,
                DigitalSound, SpacePrompt, PatternedGround, RandomStrike, HumanFirst, TankMoving}) {
    // An on/off row has minimum 0 and maximum 1, which add up to 1. The constants are row numbers,
    // so this also ties them to the order of rows in the shipped file.
    EXPECT_EQ(SettingMin[k] + SettingMax[k], 1) << "row " << k << " should be on/off";
  }
  SaveSettings();
  EXPECT_EQ(ReadFile("flarnox3.dat"), shipped);
  EXPECT_FALSE(std::filesystem::exists("flarnox3.dat.new"));
}

TEST_F(SettingsFileTest, SaveWritesEveryRowWithCarriageReturnLineFeed) {
  SettingCount = 2;
  SettingName[1] = "Wind";
  SettingMin[1] = -5;
  SettingMax[1] = 20;
  // The value lies outside its own range of -5 to 20: neither saving nor loading clamps it.
  SettingValue[1] = -32768;
  SettingName[2] = "";
  SettingMin[2] = SettingMax[2] = SettingValue[2] = 0;
  SaveSettings();
  EXPECT_EQ(ReadFile("flarnox3.dat"), "Wind\r\n-5 20 -32768\r\n\r\n0 0 0\r\n");
  LoadSettings();
  EXPECT_EQ(Table(), (std::vector<Row>{{"Wind", -5, 20, -32768}, {"", 0, 0, 0}}));
}

TEST_F(SettingsFileTest, LongLabelKeepsTwentyCharactersAndSkipsTheRest) {
  // The first twenty characters end at "goes on". The three nines belong to the label's line and
  // are dropped with it, so the numbers come from the next line.
  EXPECT_EQ(LoadFrom("A label that goes on and on 9 9 9\r\n1 2 3\r\n"),
            (std::vector<Row>{{"A label that goes on", 1, 2, 3}}));
  SaveSettings();
  EXPECT_EQ(ReadFile("flarnox3.dat"), "A label that goes on\r\n1 2 3\r\n");
}

TEST_F(SettingsFileTest, NumbersMayStandOnSeparateLinesAndTheRestOfTheLineIsSkipped) {
  EXPECT_EQ(LoadFrom("First\r\n  1\t2\r\n\r\n   3 and more\r\nSecond\r\n4 5 6 7\r\n"),
            (std::vector<Row>{{"First", 1, 2, 3}, {"Second", 4, 5, 6}}));
}

TEST_F(SettingsFileTest, NumberForms) {
  const struct {
    const char* text;
    int16_t value;
  } cases[] = {
      {"0", 0},           {"+7", 7},          {"-5", -5},
      {"$1F", 31},        {"$1f", 31},        {"-$10", -16},
      {"+$A", 10},        {"-32768", -32768}, {"32767", 32767},
      {"65535", -1},      {"70000", 4464},    {"2147483647", -1},
      {"-2147483647", 1}, {"$FFFFFFFF", -1},  {"$000000000012", 18},
      {"007", 7},
  };
  for (const auto& c : cases) {
    // A value is read as 32 bits and keeps its low 16: 70000 - 65536 = 4464, and 65535 becomes -1.
    // A dollar sign, after any sign, marks hexadecimal.
    LoadFrom(std::string("Row\r\n0 0 ") + c.text + "\r\n");
    ASSERT_EQ(SettingCount, 1) << c.text;
    EXPECT_EQ(SettingValue[1], c.value) << c.text;
  }
}

TEST_F(SettingsFileTest, MalformedOrTooBigNumberStopsWith106) {
  // Decimal numbers may reach 2147483647 in either direction, so -2147483648 is refused too;
  // hexadecimal ones may reach $FFFFFFFF. A number must also end at white space or the end of the
  // file, which rules out 12a and 1-.
  for (const char* text : {"2147483648", "-2147483648", "99999999999", "$100000000", "12a", "1.5",
                           "-", "+", "$", "$G", "--1", "1-", "0x10", "1,2"}) {
    // Clearing the events leaves just this round's message to be counted below.
    machine.events.clear();
    EXPECT_EQ(TestBackend::StopCode([&] { LoadFrom(std::string("Row\r\n0 ") + text + " 0\r\n"); }),
              106)
        << text;
    ASSERT_EQ(machine.ConsoleLines().size(), 1u);
    EXPECT_TRUE(machine.ConsoleLines()[0].starts_with("Runtime error 106 at ")) << text;
  }
}

TEST_F(SettingsFileTest, CtrlZEndsTheFile) {
  EXPECT_EQ(LoadFrom("One\r\n1 2 3\r\n\x1ATwo\r\n4 5 6\r\n"), (std::vector<Row>{{"One", 1, 2, 3}}));
  // The numbers before the mark still count, and the one after it reads as 0.
  EXPECT_EQ(LoadFrom("One\r\n1 2\x1A 3\r\n"), (std::vector<Row>{{"One", 1, 2, 0}}));
  // The literal is split because a hex escape takes in every hex digit that follows, and e is one.
  EXPECT_EQ(LoadFrom("On\x1A"
                     "e\r\n1 2 3\r\n"),
            (std::vector<Row>{{"On", 0, 0, 0}}));
}

TEST_F(SettingsFileTest, EmptyFileGivesNoRowsAndLeavesTheTableAlone) {
  EXPECT_TRUE(LoadFrom("").empty());
  EXPECT_EQ(SettingCount, 0);
  EXPECT_EQ(SettingName[1], "untouched");
  EXPECT_EQ(SettingValue[1], 12345);
  EXPECT_TRUE(LoadFrom("\x1A\r\nA\r\n1 2 3\r\n").empty());
}

TEST_F(SettingsFileTest, LineFeedAloneEndsALine) {
  EXPECT_EQ(LoadFrom("One\n1 2 3\nTwo\n4 5 6\n"),
            (std::vector<Row>{{"One", 1, 2, 3}, {"Two", 4, 5, 6}}));
  // A carriage return swallows only one line feed after it.
  EXPECT_EQ(LoadFrom("One\r\n1 2 3\r\n\n4 5 6\r\n"),
            (std::vector<Row>{{"One", 1, 2, 3}, {"", 4, 5, 6}}));
}

TEST_F(SettingsFileTest, TrailingEmptyLineAddsAnEmptyRow) {
  // The empty line is taken as the label of a new row, whose numbers are then missing and read as
  // 0.
  EXPECT_EQ(LoadFrom("One\r\n1 2 3\r\n\r\n"), (std::vector<Row>{{"One", 1, 2, 3}, {"", 0, 0, 0}}));
}

TEST_F(SettingsFileTest, FileEndingInsideARowGivesZeros) {
  EXPECT_EQ(LoadFrom("One\r\n1 2 3\r\nTwo"),
            (std::vector<Row>{{"One", 1, 2, 3}, {"Two", 0, 0, 0}}));
  EXPECT_EQ(LoadFrom("One\r\n-4"), (std::vector<Row>{{"One", -4, 0, 0}}));
}

TEST_F(SettingsFileTest, RowsPastTheHundredthAreIgnored) {
  std::string bytes;
  for (int k = 1; k <= 105; ++k) {
    bytes += "Row " + std::to_string(k) + "\r\n0 200 " + std::to_string(k) + "\r\n";
  }
  LoadFrom(bytes);
  ASSERT_EQ(SettingCount, 100);
  EXPECT_EQ(SettingName[100], "Row 100");
  EXPECT_EQ(SettingValue[100], 100);
}

TEST_F(SettingsFileTest, MissingFileStopsWithCode2) {
  EXPECT_EQ(TestBackend::StopCode([] { LoadSettings(); }), 2);
  ASSERT_EQ(machine.ConsoleLines().size(), 1u);
  EXPECT_TRUE(std::regex_match(machine.ConsoleLines()[0],
                               std::regex("Runtime error 2 at [0-9A-F]{4}:[0-9A-F]{4}\\.")))
      << machine.ConsoleLines()[0];
  // The load stops before it sets the count.
  EXPECT_EQ(SettingCount, -1);
}

using SettingsFileDeathTest = SettingsFileTest;

// Writes past the limit fail with an error instead of ending the process.
void SaveWithFileSizeLimit(rlim_t bytes) {
  // Without this the signal's default action would kill the process before the write could report
  // its error.
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  // Lowering the hard limit cannot be undone by an ordinary process, so this function must run
  // only in the child of a death test.
  limit.rlim_cur = limit.rlim_max = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
  SaveSettings();
}

TEST_F(SettingsFileDeathTest, MissingFileEndsTheProgramWithCode2) {
  // With no backend installed the stop really ends the process, so it has to happen in the child
  // that EXPECT_EXIT starts. That macro matches only the error stream, hence the console output is
  // redirected there first.
  InstallBackend(nullptr);
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        LoadSettings();
      },
      testing::ExitedWithCode(2), "^Runtime error 2 at [0-9A-F]{4}:[0-9A-F]{4}\\.\n$");
  InstallBackend(&machine);
}

TEST_F(SettingsFileTest, SaveThatCannotCreateItsFileStopsAndKeepsTheOldFile) {
  WriteFile("flarnox3.dat", "Old\r\n1 2 3\r\n");
  // Saving writes to this name first, so a directory in its place makes the creation fail while
  // the old file is still whole.
  std::filesystem::create_directory("flarnox3.dat.new");
  SettingCount = 1;
  SettingName[1] = "New";
  EXPECT_EQ(TestBackend::StopCode([] { SaveSettings(); }), 101);
  ASSERT_EQ(machine.ConsoleLines().size(), 1u);
  EXPECT_TRUE(machine.ConsoleLines()[0].starts_with("Runtime error 101 at "));
  EXPECT_EQ(ReadFile("flarnox3.dat"), "Old\r\n1 2 3\r\n");
}

TEST_F(SettingsFileDeathTest, FailedWriteStopsWith101AndKeepsTheOldFile) {
  const std::string old = DataFile("flarnox3.dat");
  WriteFile("flarnox3.dat", old);
  LoadSettings();
  InstallBackend(nullptr);
  // The limit of 100 bytes is sure to cut the save short: 20 rows, each with a label of at least
  // one character, take 10 bytes or more apiece, so at least 200.
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        SaveWithFileSizeLimit(100);
      },
      testing::ExitedWithCode(101), "^Runtime error 101 at [0-9A-F]{4}:[0-9A-F]{4}\\.\n$");
  InstallBackend(&machine);
  EXPECT_EQ(ReadFile("flarnox3.dat"), old);
  // The failed save also removes its partly written file.
  EXPECT_FALSE(std::filesystem::exists("flarnox3.dat.new"));
}

}  // namespace
