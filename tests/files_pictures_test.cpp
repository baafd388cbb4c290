/*
 * Checks that picture and icon files load byte for byte and that the drawing code puts them on the
 * screen pixel by pixel. The loading tests write generated bytes into a test directory, load them
 * and compare; a load that cannot get its full size must stop with a runtime error code. The
 * drawing tests first fill the global Screen with a known pattern, so touched and untouched pixels
 * can both be predicted. The remaining tests hold the shipped pictures and icons to the same sizes
 * and layout.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/pictures.h"
#include "files_temp_dir.h"
#include "platform/surface/surface.h"
#include "test_backend.h"

namespace {

class PictureFileTest : public GameDirectoryTest {
 protected:
  // Byte i is i * 7 + 3 cut to 8 bits: 3, 10, 17, and 6 at i = 37, where 262 wraps. The values
  // repeat only after 256 bytes, so a shifted read shows, and a shorter result is a prefix of a
  // longer one.
  static std::string Bytes(size_t count) {
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
  }

  TestBackend machine;
};

TEST_F(PictureFileTest, PictureBlockReadsTheFirstSizeBytes) {
  for (size_t fileBytes : {size_t{19001}, size_t{25000}}) {
    WriteFile("flarnox.tk3", Bytes(fileBytes));
    std::vector<uint8_t> buffer(WinPictureBytes, 0xEE);
    LoadPictureBlock("flarnox.tk3", WinPictureBytes, buffer);
    const std::string expected = Bytes(WinPictureBytes);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), expected) << fileBytes;
  }
}

TEST_F(PictureFileTest, ShortOrMissingPictureStops) {
  // One byte short gives 100, while a file that does not exist gives 2.
  WriteFile("flarnox.tk0", Bytes(TitlePictureBytes - 1));
  std::vector<uint8_t> buffer(TitlePictureBytes);
  EXPECT_EQ(
      TestBackend::StopCode([&] { LoadPictureBlock("flarnox.tk0", TitlePictureBytes, buffer); }),
      100);
  EXPECT_EQ(
      TestBackend::StopCode([&] { LoadPictureBlock("flarnox.tk4", WinPictureBytes, buffer); }), 2);
  ASSERT_EQ(machine.ConsoleLines().size(), 2u);
  EXPECT_TRUE(machine.ConsoleLines()[0].starts_with("Runtime error 100 at "));
  EXPECT_TRUE(machine.ConsoleLines()[1].starts_with("Runtime error 2 at "));
}

TEST_F(PictureFileTest, IconReadsTwentyRowsOf38Bytes) {
  WriteFile("flarnox.tk1", Bytes(IconBytes + 40));
  IconImage icon{};
  LoadIcon("flarnox.tk1", icon);
  EXPECT_EQ(std::string(icon.begin(), icon.end()), Bytes(IconBytes));

  WriteFile("flarnox.tk2", Bytes(IconBytes - 1));
  EXPECT_EQ(TestBackend::StopCode([&] { LoadIcon("flarnox.tk2", icon); }), 100);
  EXPECT_EQ(TestBackend::StopCode([&] { LoadIcon("missing.tk1", icon); }), 2);
}

class IconDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenScreen(4, 1);
    // A background of every colour, so a pixel left alone is told apart.
    for (int y = 0; y < ScreenHeight; ++y) {
      // The formula must stay the same as in Background(). Since 3 is odd, 16 neighbouring pixels
      // of a row show 16 different colours.
      for (int x = 0; x < ScreenWidth; ++x) WritePixel(x, y, (x * 3 + y * 5) % 16);
    }
  }
  static IconImage Sample() {
    IconImage icon{};
    for (int j = 0; j < 20; ++j) {
      // Zero where i + j divides by 3, otherwise 1 to 15: i = 4, j = 1 gives 4 % 15 + 1 = 5.
      for (int i = 0; i < 38; ++i)
        icon[38 * j + i] = static_cast<uint8_t>((i + j) % 3 == 0 ? 0 : (i * j) % 15 + 1);
    }
    return icon;
  }
  static int Background(int x, int y) { return (x * 3 + y * 5) % 16; }
};

TEST_F(IconDrawingTest, ZeroBytesAreTransparent) {
  const IconImage icon = Sample();
  DrawIcon(95, 0, icon);
  // The icon covers x 95 to 132 and y 0 to 19, so the loop also checks two columns on either side
  // and two rows below.
  for (int y = 0; y < 22; ++y) {
    for (int x = 93; x < 135; ++x) {
      const int i = x - 95, j = y;
      // Tested before the icon is indexed, as i is negative at x = 93 and 94.
      const bool inside = i >= 0 && i < 38 && j < 20;
      const int expected = inside && icon[38 * j + i] != 0 ? icon[38 * j + i] : Background(x, y);
      ASSERT_EQ(ReadPixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(IconDrawingTest, MessageBoxDrawsFrameInsideAndIconAndPutsTheScreenBack) {
  const Surface before = Screen;
  Icon[2] = Sample();
  // The buffer must have room for the box's rectangle before the call, which saves the covered
  // pixels there.
  BoxSave.assign(static_cast<size_t>(ImageBytes(220, 150, 420, 190)), 0);
  ShowMessageBox(2);

  EXPECT_EQ(Screen.fillPattern, 1);
  EXPECT_EQ(Screen.fillColour, 7);
  for (const auto& [x, y, colour] :
       std::vector<std::tuple<int, int, int>>{{220, 150, 8},
                                              {420, 190, 8},
                                              {224, 170, 8},
                                              {416, 170, 8},
                                              {300, 154, 8},
                                              {300, 186, 8},
                                              {225, 155, 7},
                                              {415, 185, 7},
                                              {232, 170, 7},
                                              {271, 170, 7},
                                              {300, 170, 7},
                                              {219, 150, Background(219, 150)},
                                              {421, 190, Background(421, 190)},
                                              {300, 149, Background(300, 149)},
                                              {300, 191, Background(300, 191)}}) {
    EXPECT_EQ(ReadPixel(x, y), colour) << x << "," << y;
  }
  for (int j = 0; j < 20; ++j) {
    for (int i = 0; i < 38; ++i) {
      // Zero bytes show the box's fill colour 7 here, not the old background.
      const int c = Icon[2][38 * j + i];
      ASSERT_EQ(ReadPixel(233 + i, 161 + j), c != 0 ? c : 7) << i << "," << j;
    }
  }

  DrawImage(220, 150, BoxSave);
  EXPECT_EQ(Screen.pixel, before.pixel);
}

// The pictures we ship: sizes the game reads, and blocks that the screen
// draws where the game puts them and that end where the text begins.
TEST_F(PictureFileTest, ShippedPicturesFitWhereTheGameShowsThem) {
  const struct {
    const char* file;
    size_t bytes;
    int x, y, maxWidth, maxHeight;
  } pictures[] = {{"flarnox.tk0", TitlePictureBytes, 375, 50, 265, 214},
                  {"flarnox.tk3", WinPictureBytes, 120, 95, 200, 110},
                  {"flarnox.tk4", WinPictureBytes, 330, 95, 200, 110}};
  for (const auto& p : pictures) {
    const std::string bytes = DataFile(p.file);
    ASSERT_EQ(bytes.size(), p.bytes) << p.file;
    const auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    // The block opens with two little-endian words, width - 1 and height - 1: bytes 199, 0 mean a
    // width of 200.
    const int width = (at(0) | at(1) << 8) + 1, height = (at(2) | at(3) << 8) + 1;
    EXPECT_LE(width, p.maxWidth) << p.file;
    EXPECT_LE(height, p.maxHeight) << p.file;
    // Four header bytes, then four planes of rows padded to whole bytes. At 200 by 110 that is 4 +
    // 4 * 110 * 25 = 11004.
    EXPECT_LE(4u + 4u * height * ((width + 7) / 8), p.bytes) << p.file;

    OpenScreen(4, 1);
    std::vector<uint8_t> block(bytes.begin(), bytes.end());
    DrawImage(p.x, p.y, block);
    int painted = 0;
    for (int y = p.y; y < p.y + height; ++y) {
      for (int x = p.x; x < p.x + width; ++x) painted += ReadPixel(x, y) != 0;
    }
    EXPECT_GT(painted, width * height / 2) << p.file;
  }
}

TEST_F(PictureFileTest, ShippedIconsAreTanksOnATransparentGround) {
  for (const char* file : {"flarnox.tk1", "flarnox.tk2"}) {
    const std::string bytes = DataFile(file);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(IconBytes)) << file;
    int transparent = 0, body = 0;
    for (char c : bytes) {
      EXPECT_LT(static_cast<uint8_t>(c), 16) << file;
      transparent += c == 0;
      // Index 10 is the digit that ends the file name, so tk1 counts colour 4 and tk2 colour 1.
      body += c == (file[10] == '1' ? 4 : 1);
    }
    EXPECT_GT(transparent, 100) << file;
    EXPECT_GT(body, 50) << file << " should show the player's tank colour";
  }
}

}  // namespace
