/*
 * Drives the title screen in-process and checks what it leaves behind: pixels, palette entries,
 * the settings table, the saved file and the recorded machine events. The fixture fills a table of
 * 20 rows and a small picture, and a test scripts its keys on the backend before it runs the
 * screen. The backend hands the keys over as the screen asks for them and throws once it blocks
 * with none left, so the screen and the globals stay as they stood at that wait. The settings
 * table is global and outlives a run, so a test that runs the screen again first puts back the
 * values it relies on. Subclasses of the backend sample the palette during drawing or end the
 * process for real.
 */
#include "settings/title_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/credits.h"
#include "core/game_state.h"
#include "core/settings_table.h"
#include "files_temp_dir.h"
#include "platform/console/console.h"
#include "platform/surface/font.h"
#include "platform/surface/surface.h"
#include "settings/settings_file.h"
#include "test_backend.h"

namespace {

using ScanCode::CtrlLeft, ScanCode::CtrlRight, ScanCode::Down, ScanCode::Left, ScanCode::Right,
    ScanCode::Up;

// Rows count from 1 and are 8 pixels high: row 1 starts at y 64, row 20 at y 216.
int RowY(int row) {
  return 8 * (row + 7);
}

// Pixels of text drawn at (x, y) that do not show it in colour: glyph pixels
// of another colour, and pixels around the glyphs painted in that colour.
int TextMismatches(int x, int y, std::string_view text, int colour, int size = 1) {
  // Both kinds of error count, a missing glyph pixel and a stray one in the text colour, so 0
  // means an exact match inside the character cells. Other colours behind the glyphs are not
  // looked at.
  int wrong = 0;
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    const GlyphRows& glyph = Glyph(static_cast<uint8_t>(text[i]));
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        // Bit 7 of a glyph row is its leftmost pixel.
        const bool set = (glyph[r] >> (7 - c)) & 1;
        // Each glyph pixel covers a size x size square, which s walks through: at size 2, s = 3 is
        // the offset (1, 1).
        for (int s = 0; s < size * size; ++s) {
          const int pixel = ReadPixel(x + (i * 8 + c) * size + s % size, y + r * size + s / size);
          wrong += set != (pixel == colour);
        }
      }
    }
  }
  return wrong;
}

// Both corners belong to the area, so x from 192 to 232 is 41 columns.
int CountColour(int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += ReadPixel(x, y) == colour;
  return n;
}

// A one-colour image block of w x h pixels.
std::vector<uint8_t> SolidBlock(int w, int h, int colour) {
  // A plane row is rounded up to whole bytes. The block holds width - 1 and height - 1 as low byte
  // and high byte, then for each pixel row four plane rows from bit 3 down to bit 0. The high
  // bytes are fixed at 0, so w and h may be 256 at most. Colour 9 (binary 1001) gives planes FF,
  // 00, 00, FF.
  const int planeRow = (w + 7) / 8;
  std::vector<uint8_t> block{static_cast<uint8_t>(w - 1), 0, static_cast<uint8_t>(h - 1), 0};
  for (int y = 0; y < h; ++y)
    for (int bit = 3; bit >= 0; --bit)
      block.insert(block.end(), planeRow, ((colour >> bit) & 1) ? 0xFF : 0x00);
  // Two zero bytes end the block; the 16 x 4 picture comes to 4 + 4 * 4 * 2 + 2 = 38 bytes.
  block.resize(block.size() + 2);
  return block;
}

// Writes the four parallel arrays at the 1-based index k and leaves SettingCount alone, so a row
// beyond the count can be set too.
void SetRow(int k, const std::string& name, int16_t min, int16_t max, int16_t value) {
  SettingName[k] = name;
  SettingMin[k] = min;
  SettingMax[k] = max;
  SettingValue[k] = value;
}

// Gives each test the same table and picture. The machine is a member, so its constructor has
// installed it as the backend before SetUp opens the screen, and it stays installed until after
// TearDown.
class TitleScreenTest : public GameDirectoryTest {
 protected:
  void SetUp() override {
    GameDirectoryTest::SetUp();
    ResetProgramState();
    OpenScreen(4, 1);
    // Rows without a line of their own below stay on/off rows with range 0 to 1 and value 0; tests
    // use rows 9, 10 and 13 as such.
    SettingCount = 20;
    for (int k = 1; k <= 20; ++k) SetRow(k, "Row " + std::to_string(k), 0, 1, 0);
    SetRow(1, "Player 1", 0, 6, 0);
    SetRow(2, "Player 2", 0, 6, 3);
    SetRow(4, "Rounds", 1, 99, 3);
    SetRow(5, "Blast size", 1, 5, 2);
    SetRow(8, "Roughness", -10, 40, 9);
    SetRow(12, "Speaker sound", 0, 1, 1);
    // Colour 9 marks the picture, so that tests can find it by its pixels.
    TitlePicture = SolidBlock(16, 4, 9);
  }
  void TearDown() override {
    // The picture is a global and would otherwise still be there for the next test.
    TitlePicture.clear();
    GameDirectoryTest::TearDown();
  }

  // Returned is the way out by Enter; WaitingForKey means that the scripted keys were used up
  // while the screen was still running.
  enum class End { Returned, WaitingForKey };
  // Runs the screen until it returns or has used every scripted key.
  End Run() {
    // Only OutOfKeys is caught. A program end throws Exited, which passes through, so the Esc test
    // calls the screen itself.
    try {
      TitleScreen();
    } catch (const TestBackend::OutOfKeys&) {
      return End::WaitingForKey;
    }
    return End::Returned;
  }
  // Queues row - 1 presses of Down, counted from row 1, where every run of the screen starts.
  // Nothing moves until Run, and SettingCount must be at least row, or the selection wraps on the
  // way.
  void Select(int row) {
    for (int k = 1; k < row; ++k) machine.TypeScan(Down);
  }

  TestBackend machine;
};

TEST_F(TitleScreenTest, DrawsBannerPanelRowsHelpAndPicture) {
  SetRow(7, "Exactly twenty chars", 0, 9, 3);
  ASSERT_EQ(Run(), End::WaitingForKey);

  // The banner is 14 characters, the credit and a closing space. At double size its 39 characters
  // take 39 * 16 = 624 pixels.
  const std::string banner = " FLARNOX 3.0  " + std::string(BannerCredit) + " ";
  ASSERT_EQ(banner.size(), 39u);
  EXPECT_EQ(TextMismatches(3, 11, banner, 13, 2), 0);
  // The shadow shows only where the banner does not cover it.
  EXPECT_GT(CountColour(2, 10, 626, 26, 0), 0);
  for (int y = 10; y <= 26; ++y)
    for (int x = 2; x <= 626; ++x)
      if (ReadPixel(x, y) == 0) {
        // Turns a black pixel back into the character, glyph column and glyph row of a double-size
        // banner whose corner is at (2, 10), one pixel up and left of the coloured one. For (20,
        // 12) that is character 1, column 1, row 1. Black anywhere else in the area fails.
        const int i = (x - 2) / 16, c = ((x - 2) % 16) / 2, r = (y - 10) / 2;
        ASSERT_TRUE((Glyph(static_cast<uint8_t>(banner[i]))[r] >> (7 - c)) & 1) << x << "," << y;
      }

  // Samples the background (7), the panel (5) and the colour 6 found near the panel's edges.
  EXPECT_EQ(ReadPixel(5, 340), 7);
  EXPECT_EQ(ReadPixel(25, 300), 6);
  EXPECT_EQ(ReadPixel(300, 47), 6);
  EXPECT_EQ(ReadPixel(340, 320), 5);
  EXPECT_EQ(ReadPixel(19, 300), 7);

  // A label is four blanks, then name and colon padded to 20 characters. From x 8 these 24 cells
  // end at x 200, where the value starts.
  EXPECT_EQ(TextMismatches(8, RowY(4), "    Rounds:         ", 15), 0);
  EXPECT_EQ(TextMismatches(8, RowY(20), "    Row 20:         ", 15), 0);
  // A name of 20 characters fills the field, so its colon is cut off.
  EXPECT_EQ(TextMismatches(8, RowY(7), "    Exactly twenty chars", 15), 0);
  EXPECT_EQ(TextMismatches(200, RowY(4), "3", 7), 0);
  EXPECT_EQ(TextMismatches(264, RowY(4), "(1-99)", 3), 0);
  EXPECT_EQ(TextMismatches(200, RowY(8), "9", 7), 0);
  EXPECT_EQ(TextMismatches(264, RowY(8), "(-10-40)", 3), 0);

  // Row 1 is selected: its value stands in the bar.
  EXPECT_EQ(CountColour(192, 64, 232, 71, 4) + CountColour(192, 64, 232, 71, 14), 41 * 8);
  // Value 0 of a player row reads "You"; the selected row's value is in colour 14, the other rows'
  // values in 7.
  EXPECT_EQ(TextMismatches(200, 64, "You", 14), 0);
  // The pixels just outside still have the panel's colour, so the bar spans exactly x 192 to 232.
  EXPECT_EQ(ReadPixel(191, 64), 5);
  EXPECT_EQ(ReadPixel(233, 64), 5);
  EXPECT_EQ(ReadPixel(192, RowY(2)), 5);

  EXPECT_EQ(TextMismatches(424, 264, "   Use Arrow Keys", 15), 0);
  EXPECT_EQ(TextMismatches(424, 280, "   ENTER to Start", 15), 0);
  EXPECT_EQ(TextMismatches(424, 296, "     ESC to Exit", 15), 0);
  EXPECT_EQ(TextMismatches(424, 312, "   S)ave R)estore", 15), 0);
  // The 16 x 4 picture lies whole at (375, 50), and the pixel to its right is background again.
  EXPECT_EQ(CountColour(375, 50, 390, 53, 9), 16 * 4);
  EXPECT_EQ(ReadPixel(391, 50), 7);
}

// Records whether the palette was all black when the background fill and the
// title picture (the last thing drawn) reached the surface.
class PaletteWatcher : public TestBackend {
 public:
  // Drawing calls this as it goes, so the surface can be sampled in mid-drawing. Each flag latches
  // the first time its marker pixel has the awaited colour; later palette changes do not alter the
  // answer.
  void Pace(int64_t microseconds) override {
    TestBackend::Pace(microseconds);
    if (!backgroundSeen && ReadPixel(639, 349) == 7) {
      backgroundSeen = true;
      blackWhenBackground = AllBlack();
    }
    if (!pictureSeen && ReadPixel(375, 50) == 9) {
      pictureSeen = true;
      blackWhenPicture = AllBlack();
    }
  }
  // True only if all 16 entries have zero red, green and blue.
  static bool AllBlack() {
    for (int i = 0; i < 16; ++i) {
      const Levels l = EntryLevels(i);
      if (l.red || l.green || l.blue) return false;
    }
    return true;
  }
  // All start false, so a background or picture that was never seen fails the test as well.
  bool backgroundSeen = false, blackWhenBackground = false;
  bool pictureSeen = false, blackWhenPicture = false;
};

TEST_F(TitleScreenTest, DrawsInBlackAndShowsTheGreyPaletteAtLevelFive) {
  // Constructing the watcher installs it in place of the fixture's machine. Its own script is
  // empty, so the screen stops at its first wait for a key.
  PaletteWatcher watcher;
  try {
    TitleScreen();
  } catch (const TestBackend::OutOfKeys&) {
  }
  EXPECT_TRUE(watcher.blackWhenBackground);
  EXPECT_TRUE(watcher.blackWhenPicture);

  struct Expected {
    int entry, red, green, blue;
  };
  // At level 5 the listed entries up to 12 are grey at entry * 5, for example 12 at 60. Entries 13
  // to 15 have colours of their own.
  for (const Expected& e : std::vector<Expected>{{0, 0, 0, 0},
                                                 {3, 15, 15, 15},
                                                 {4, 20, 20, 20},
                                                 {5, 25, 25, 25},
                                                 {7, 35, 35, 35},
                                                 {10, 50, 50, 50},
                                                 {12, 60, 60, 60},
                                                 {13, 44, 0, 0},
                                                 {14, 60, 60, 36},
                                                 {15, 0, 0, 28}}) {
    const Levels l = EntryLevels(e.entry);
    EXPECT_EQ(l.red, e.red) << "entry " << e.entry;
    EXPECT_EQ(l.green, e.green) << "entry " << e.entry;
    EXPECT_EQ(l.blue, e.blue) << "entry " << e.entry;
  }
}

// The palette in effect whenever the machine could show a frame: at every
// paced drawing step and when the screen waits for a key.
class PaletteRecorder : public TestBackend {
 public:
  using Palette = std::array<std::array<uint8_t, 3>, 16>;
  void Pace(int64_t microseconds) override {
    TestBackend::Pace(microseconds);
    Record();
  }
  // Records before the base call, because that call throws when no key is left and the final
  // palette would be missed.
  void BlockForKey() override {
    Record();
    TestBackend::BlockForKey();
  }
  // Reads the 16 entries as they are now, as plain arrays that can be compared and printed.
  static Palette Now() {
    Palette palette{};
    for (int i = 0; i < 16; ++i) {
      const Levels l = EntryLevels(i);
      palette[i] = {l.red, l.green, l.blue};
    }
    return palette;
  }
  std::vector<Palette> seen;

 private:
  // Adds a palette only when it differs from the last one, so the list is the sequence of changes.
  // A palette that comes back after another is listed again.
  void Record() {
    if (seen.empty() || seen.back() != Now()) seen.push_back(Now());
  }
};

// The grey palette's changes follow one another with nothing between them,
// so no frame can show the screen half coloured.
TEST_F(TitleScreenTest, TheFinishedScreenAppearsAtOnce) {
  KeyWaiting();  // no palette change of an earlier test still waits for its retrace
  const PaletteRecorder::Palette before = PaletteRecorder::Now();
  PaletteRecorder recorder;
  EXPECT_EQ(Run(), End::WaitingForKey);
  const PaletteRecorder::Palette black{};
  // Exactly three palettes may be seen: the one before the run, all black while drawing, and the
  // finished one. A half-set palette at any sampled moment would add a fourth.
  const std::vector<PaletteRecorder::Palette> expected{before, black, PaletteRecorder::Now()};
  EXPECT_EQ(recorder.seen, expected);
}

// Here entries 13 to 15 are grey too, unlike at level 5. The highest level is 15 * 4 = 60, so the
// mask with 63 changes nothing at this setting.
TEST_F(TitleScreenTest, GreyPaletteBelowFiveKeepsEveryEntryGrey) {
  SetGreyPalette(4);
  for (int i = 0; i < 16; ++i) {
    const Levels l = EntryLevels(i);
    EXPECT_EQ(l.red, (i * 4) & 63);
    EXPECT_EQ(l.green, l.red);
    EXPECT_EQ(l.blue, l.red);
  }
}

TEST_F(TitleScreenTest, UpAndDownWrapOverTheListedRows) {
  struct Case {
    std::vector<uint8_t> scans;
    int row;
  };
  // With 20 rows, Up from row 1 lands on 20, and 20 presses of Down come round to row 1.
  for (const Case& c : std::vector<Case>{{{Up}, 20},
                                         {{Up, Up}, 19},
                                         {{Down, Down}, 3},
                                         {{Up, Down}, 1},
                                         {std::vector<uint8_t>(20, Down), 1}}) {
    OpenScreen(4, 1);
    for (uint8_t scan : c.scans) machine.TypeScan(scan);
    ASSERT_EQ(Run(), End::WaitingForKey);
    EXPECT_EQ(SelectedRow, c.row);
    // The two probes are the bar's top left and bottom right corners.
    EXPECT_EQ(ReadPixel(192, RowY(c.row)), 4) << "bar on row " << c.row;
    EXPECT_EQ(ReadPixel(232, RowY(c.row) + 7), 4);
    // Row 1 had the bar at the start and must have lost it, unless the selection came back there.
    if (c.row != 1) {
      EXPECT_EQ(ReadPixel(192, RowY(1)), 5) << "bar left on row 1";
    }
    EXPECT_EQ(machine.Beeps(), 0);
  }
}

TEST_F(TitleScreenTest, ArrowsChangeTheValueWithinItsRangeWithoutBeepingAtABound) {
  struct Case {
    int16_t min, max, value;
    uint8_t scan;
    int16_t expected;
  };
  // An arrow steps by 1 and with Ctrl by 5, stopping at the bound: 96 + 5 gives 99. Each direction
  // is held only to its own bound, so a value of 9 in 1 to 5 goes to 8 on Left but straight to 5
  // on Right.
  for (const Case& c : std::vector<Case>{{1, 99, 1, Left, 1},
                                         {1, 99, 99, Right, 99},
                                         {1, 99, 50, Left, 49},
                                         {1, 99, 50, Right, 51},
                                         {1, 99, 50, CtrlLeft, 45},
                                         {1, 99, 50, CtrlRight, 55},
                                         {1, 99, 96, CtrlRight, 99},
                                         {1, 99, 3, CtrlLeft, 1},
                                         {1, 5, 9, Left, 8},
                                         {1, 5, 9, Right, 5},
                                         {-32768, 32767, 32767, CtrlRight, 32767},
                                         {-32768, 32767, -32767, CtrlLeft, -32768},
                                         // Mended: in 16 bits these wrap past the
                                         // bound and would be kept.
                                         {-32768, 32767, 32765, CtrlRight, 32767},
                                         {-32768, 32767, -32768, Left, -32768}}) {
    SetRow(4, "Rounds", c.min, c.max, c.value);
    // The log runs on across the cases; clearing it makes the beep count belong to one case.
    machine.events.clear();
    Select(4);
    machine.TypeScan(c.scan);
    ASSERT_EQ(Run(), End::WaitingForKey);
    EXPECT_EQ(SettingValue[4], c.expected) << c.value << " in " << c.min << ".." << c.max;
    EXPECT_EQ(machine.Beeps(), 0);
  }
}

// Ctrl-Right takes 3 to 8, then Down moves the bar on. The value must now be in the plain colour
// 7, with no pixel of the bar (4) or of its text (14) left behind.
TEST_F(TitleScreenTest, ChangedValueIsRedrawnInTheBar) {
  Select(4);
  machine.TypeScan(CtrlRight);
  machine.TypeScan(Down);
  ASSERT_EQ(Run(), End::WaitingForKey);
  EXPECT_EQ(TextMismatches(200, RowY(4), "8", 7), 0);
  EXPECT_EQ(CountColour(192, RowY(4), 232, RowY(4) + 7, 14), 0);
  EXPECT_EQ(CountColour(192, RowY(4), 232, RowY(4) + 7, 4), 0);
}

// Row 9 is switched on and left; row 10 is switched on and off again and stays selected, hence
// colour 14.
TEST_F(TitleScreenTest, OnOffRowsShowYesAndNo) {
  Select(9);
  machine.TypeScan(Right);
  machine.TypeScan(Down);
  machine.TypeScan(Right);
  machine.TypeScan(Left);
  ASSERT_EQ(Run(), End::WaitingForKey);
  EXPECT_EQ(SettingValue[9], 1);
  EXPECT_EQ(SettingValue[10], 0);
  EXPECT_EQ(TextMismatches(200, RowY(9), "Yes", 7), 0);
  // The blank after "No" matters: its cell must hold nothing of the last letter of "Yes".
  EXPECT_EQ(TextMismatches(200, RowY(10), "No ", 14), 0);
  EXPECT_EQ(TextMismatches(264, RowY(9), "(No, Yes)", 3), 0);
}

TEST_F(TitleScreenTest, ValueTexts) {
  struct Case {
    int row;
    int16_t min, max, value;
    std::string text, range;
  };
  // A row is on/off when its minimum and maximum add up to 1, even on the player rows or with the
  // bounds swapped, and then only the value 1 reads "Yes". Otherwise rows 1 and 2 show "You" for 0
  // and RT with the number above it, and their range starts with "You" even when the minimum is 1.
  // Other rows show plain numbers, as row 20 does.
  for (const Case& c : std::vector<Case>{{1, 0, 6, 0, "You", "(You-RT6)"},
                                         {2, 0, 9, 4, "RT4", "(You-RT9)"},
                                         {2, 1, 12, 10, "RT10", "(You-RT12)"},
                                         {1, 0, 1, 1, "Yes", "(No, Yes)"},
                                         {2, 0, 1, 0, "No ", "(No, Yes)"},
                                         {6, 0, 1, 2, "No ", "(No, Yes)"},
                                         {6, 0, 1, 1, "Yes", "(No, Yes)"},
                                         {3, 1, 0, 1, "Yes", "(No, Yes)"},
                                         // The sum is a 16-bit one: -65535 wraps to 1.
                                         {6, -32768, -32767, 5, "No ", "(No, Yes)"},
                                         {6, -32767, -32768, 1, "Yes", "(No, Yes)"},
                                         {7, 0, 9, 3, "3", "(0-9)"},
                                         {8, -10, 10, -5, "-5", "(-10-10)"},
                                         {20, 0, 6, 0, "0", "(0-6)"}}) {
    // A new screen for each case keeps the text of the last one from counting as stray pixels.
    OpenScreen(4, 1);
    SetRow(c.row, "x", c.min, c.max, c.value);
    // Draws one row without running the screen. The colour passed in is the value's; the range
    // stays in 3.
    ShowSettingValue(static_cast<int16_t>(c.row), 14);
    EXPECT_EQ(TextMismatches(200, RowY(c.row), c.text, 14), 0) << c.text;
    EXPECT_EQ(TextMismatches(264, RowY(c.row), c.range, 3), 0) << c.range;
  }
}

TEST_F(TitleScreenTest, EveryOtherKeyBeepsAndEnterDoesNot) {
  struct Case {
    uint8_t ch, scan;
    int beeps;
  };
  // A key with ch 0 is told by its scan code, so scan 13 is not Enter and beeps, while character
  // 13 is Enter.
  for (const Case& c : std::vector<Case>{{'A', 0, 1},
                                         {'7', 0, 1},
                                         {' ', 0, 1},
                                         {'q', 0, 1},
                                         {0, 71, 1},
                                         {0, 81, 1},
                                         {0, 13, 1},
                                         {13, 0, 0}}) {
    machine.events.clear();
    if (c.ch == 0) {
      machine.TypeScan(c.scan);
    } else {
      machine.Type(c.ch);
    }
    // Ends the run after the key under test. In the last case the first Enter already returns and
    // this one stays queued, so that case has to come last.
    machine.Type(Key::Enter);
    ASSERT_EQ(Run(), End::Returned);
    EXPECT_EQ(machine.Beeps(), c.beeps) << int(c.ch) << "/" << int(c.scan);
    EXPECT_EQ(SelectedRow, 1);
  }
}

// These keys are in the buffer before the screen starts, unlike scripted ones. Had they been read,
// 'A' would beep, Down would move to row 2 and 27 (Esc) would end the program.
TEST_F(TitleScreenTest, KeysTypedWhileDrawingAreDiscarded) {
  machine.TypeAhead('A');
  machine.TypeAheadScan(Down);
  machine.TypeAhead(27);
  ASSERT_EQ(Run(), End::WaitingForKey);
  EXPECT_EQ(machine.Beeps(), 0);
  EXPECT_EQ(SelectedRow, 1);
}

TEST_F(TitleScreenTest, RestoreBringsBackTheFileAndRepaintsThePanel) {
  // Each setting takes two lines, the name and then minimum, maximum and value.
  WriteFile("flarnox3.dat", "Alpha\r\n0 6 2\r\nBeta\r\n0 6 0\r\nGamma\r\n1 9 4\r\n");
  // The value 7 differs from the file's 4, so the check below shows that the file won.
  SetRow(3, "Gamma", 1, 9, 7);
  Select(3);
  machine.Type('r');
  ASSERT_EQ(Run(), End::WaitingForKey);
  EXPECT_EQ(SettingCount, 3);
  EXPECT_EQ(SettingValue[3], 4);
  EXPECT_EQ(SelectedRow, 3);
  EXPECT_EQ(TextMismatches(8, RowY(1), "    Alpha:          ", 15), 0);
  EXPECT_EQ(TextMismatches(200, RowY(1), "RT2", 7), 0);
  EXPECT_EQ(TextMismatches(200, RowY(3), "4", 14), 0);
  // Rows no longer listed are painted over by the panel.
  EXPECT_EQ(CountColour(8, RowY(4), 350, RowY(20) + 7, 15), 0);
  EXPECT_EQ(machine.Beeps(), 0);
}

TEST_F(TitleScreenTest, RestoreWithFewerRowsKeepsTheSelectionInsideTheTable) {
  // The file lists two rows while row 5 is selected, which leaves the selection beyond the end of
  // the list.
  WriteFile("flarnox3.dat", "Alpha\r\n0 6 2\r\nBeta\r\n0 6 0\r\n");
  SetRow(5, "Blast size", 1, 5, 2);
  Select(5);
  machine.Type('R');
  machine.TypeScan(Right);
  machine.TypeScan(Up);
  ASSERT_EQ(Run(), End::WaitingForKey);
  // The unlisted row keeps its stored value and range; Up walks back towards the list.
  EXPECT_EQ(SettingValue[5], 3);
  EXPECT_EQ(SelectedRow, 4);

  // The restore left the count at 2; without 20 rows again, Select could not walk down to row 5.
  SettingCount = 20;
  Select(5);
  machine.Type('R');
  machine.TypeScan(Down);
  machine.TypeScan(Down);
  ASSERT_EQ(Run(), End::WaitingForKey);
  // From row 5, beyond the two listed, the first Down goes to row 1 and the second to row 2.
  EXPECT_EQ(SelectedRow, 2);
}

// With no rows listed, neither Up nor Down may move the selection to row 0 or 2. The second run
// still has the empty table, as nothing fills it in between.
TEST_F(TitleScreenTest, EmptyListKeepsRowOne) {
  WriteFile("flarnox3.dat", "");
  machine.Type('R');
  machine.TypeScan(Up);
  ASSERT_EQ(Run(), End::WaitingForKey);
  EXPECT_EQ(SettingCount, 0);
  EXPECT_EQ(SelectedRow, 1);
  machine.TypeScan(Down);
  ASSERT_EQ(Run(), End::WaitingForKey);
  EXPECT_EQ(SelectedRow, 1);
}

TEST_F(TitleScreenTest, SaveWritesTheChangedTableAndLeavesTheScreen) {
  // Sets Rounds back to 3 each time, so both runs make the same change to 4 and end on row 3. The
  // second run differs only by the save.
  const auto changeRounds = [this] {
    SetRow(4, "Rounds", 1, 99, 3);
    Select(4);
    machine.TypeScan(Right);
    machine.TypeScan(Up);
  };
  changeRounds();
  ASSERT_EQ(Run(), End::WaitingForKey);
  const auto unsaved = Screen.pixel;

  changeRounds();
  machine.Type('s');
  ASSERT_EQ(Run(), End::WaitingForKey);
  const std::string saved = ReadFile("flarnox3.dat");
  EXPECT_NE(saved.find("Rounds\r\n1 99 4\r\n"), std::string::npos) << saved;
  // The last row's text is 15 characters long with its line ends, so finding it at size - 15 means
  // that the file ends there.
  EXPECT_EQ(saved.rfind("Row 20\r\n0 1 0\r\n"), saved.size() - 15);
  EXPECT_EQ(machine.Beeps(), 0);
  // Saving must not change a single pixel compared with the run without it.
  EXPECT_TRUE(unsaved == Screen.pixel);
}

TEST_F(TitleScreenTest, ClipPlayerCreditsAppearOnceDigitalSoundIsOn) {
  // Reaches row 13 without changing it, which shows that colour 10 is absent from this area while
  // the setting is 0.
  Select(13);
  ASSERT_EQ(Run(), End::WaitingForKey);
  EXPECT_EQ(CountColour(0, 300, 350, 317, 10), 0);

  Select(13);
  machine.TypeScan(Right);
  ASSERT_EQ(Run(), End::WaitingForKey);
  EXPECT_EQ(TextMismatches(72, 300, ClipPlayerCredit, 10), 0);
  EXPECT_EQ(TextMismatches(136, 310, ClipPlayerName, 10), 0);

  // Turned off again, they stay until the panel is repainted.
  SettingValue[13] = 0;
  // The value was put back to 0 because it outlives the run. Right then switches it on, Left
  // switches it off, and Down moves to row 14 without wiping the credits.
  Select(13);
  machine.TypeScan(Right);
  machine.TypeScan(Left);
  machine.TypeScan(Down);
  ASSERT_EQ(Run(), End::WaitingForKey);
  EXPECT_EQ(SettingValue[13], 0);
  EXPECT_EQ(SelectedRow, 14);
  EXPECT_GT(CountColour(0, 300, 350, 317, 10), 0);
}

TEST_F(TitleScreenTest, ClipPlayerCreditsOnlyForDigitalSoundOne) {
  // Only the value 1 counts, not just any nonzero one. The run for 2 follows the one for 1, so it
  // also shows that a new run clears old credits.
  for (const int setting : {0, 1, 2, -1}) {
    SCOPED_TRACE(setting);
    SetRow(13, "Digital sound", -1, 2, static_cast<int16_t>(setting));
    ASSERT_EQ(Run(), End::WaitingForKey);
    EXPECT_EQ(TextMismatches(72, 300, ClipPlayerCredit, 10) == 0, setting == 1);
    EXPECT_EQ(CountColour(0, 300, 350, 317, 10) > 0, setting == 1);
  }
}

TEST_F(TitleScreenTest, EnterSetsTheMatchValuesAndKeepsThePlayersOutsideDemoMode) {
  // Demo mode is on only at exactly 1; with 2 and -1 the player levels 0 and 3 stay as they were.
  for (const int demo : {0, 2, -1}) {
    SCOPED_TRACE(demo);
    SetRow(3, "Demo", -1, 2, static_cast<int16_t>(demo));
    machine.Type(Key::Enter);
    ASSERT_EQ(Run(), End::Returned);
    // Enter takes the blast size from row 5 and the number of turns from row 4.
    EXPECT_EQ(BlastSize, 2);
    EXPECT_EQ(TurnsLeft, 3);
    EXPECT_EQ(SettingValue[1], 0);
    EXPECT_EQ(SettingValue[2], 3);
  }
}

TEST_F(TitleScreenTest, DemoModeDrawsPlayerLevelsFromTwoToSix) {
  SetRow(3, "Demo", 0, 1, 1);
  std::set<int> levels;
  // 60 runs give 120 drawn levels. The set must come out as exactly 2 to 6, so both a level
  // outside that range and one that is never drawn fail.
  for (int run = 0; run < 60; ++run) {
    machine.nowMs += 7919;
    machine.Type(Key::Enter);
    ASSERT_EQ(Run(), End::Returned);
    levels.insert(SettingValue[1]);
    levels.insert(SettingValue[2]);
  }
  EXPECT_EQ(levels, (std::set<int>{2, 3, 4, 5, 6}));

  // The next title screen shows the drawn levels.
  const int16_t level = SettingValue[2];
  // No key is scripted, so this run only draws and waits. Row 2 is not selected, hence colour 7.
  ASSERT_EQ(Run(), End::WaitingForKey);
  EXPECT_EQ(TextMismatches(200, RowY(2), "RT" + std::to_string(level), 7), 0);
}

TEST_F(TitleScreenTest, EscSwitchesToTextAndEndsWithCodeZero) {
  machine.Type(Key::Esc);
  // The backend's Exit throws, so the end of the program arrives here as an exception and the
  // state can still be checked.
  try {
    TitleScreen();
    FAIL() << "the title screen returned";
  } catch (const TestBackend::Exited& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_EQ(machine.CountOf(TestBackend::Event::Text), 1);
  EXPECT_TRUE(Screen.textMode);
}

// Ends the process for real, as the game's backends do.
class ExitingBackend : public TestBackend {
 public:
  [[noreturn]] void Exit(int code) override { std::exit(code); }
};

TEST_F(TitleScreenTest, EscEndsTheProgramWithCodeZeroDeathTest) {
  // The block runs in a child process, where its own backend replaces the fixture's. Code 7 is
  // what the child would end with if the screen returned, so it cannot pass for the expected 0.
  EXPECT_EXIT(
      {
        ExitingBackend exiting;
        exiting.Type(Key::Esc);
        TitleScreen();
        std::exit(7);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(TitleScreenTest, ShowsTheShippedSettingsFile) {
  WriteFile("flarnox3.dat", DataFile("flarnox3.dat"));
  LoadSettings();
  ASSERT_GE(SettingCount, 20);
  ASSERT_EQ(Run(), End::WaitingForKey);
  // The label is built as the screen lays it out: name and colon, padded with blanks and cut to 20
  // characters.
  EXPECT_EQ(
      TextMismatches(8, RowY(1),
                     "    " + (SettingName[1] + ":" + std::string(20, ' ')).substr(0, 20), 15),
      0);
  for (int k = 1; k <= SettingCount; ++k) {
    // The file's values are not fixed here; it is enough that every row shows something in the
    // value field and in the range field. Row 1 is selected, so its value is in 14.
    EXPECT_GT(CountColour(200, RowY(k), 239, RowY(k) + 7, k == 1 ? 14 : 7), 0) << "row " << k;
    EXPECT_GT(CountColour(264, RowY(k), 350, RowY(k) + 7, 3), 0) << "row " << k;
  }
}

}  // namespace
