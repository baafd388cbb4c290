/*
 * Runs the clip player as a separate process and judges it by its exit code, its printed text and
 * the raw samples its audio driver writes. Each test puts clips into the test directory, calls
 * Play, then measures played.raw for length or loudness. Bad arguments and unplayable files must
 * end with code 0, no text and no sound. The last test checks the game's own clips without running
 * the player.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "files_temp_dir.h"

namespace {

// Runs the built clip player in the test's directory with an audio driver
// that writes what it plays to played.raw (16-bit samples at the device rate).
class ClipPlayerTest : public GameDirectoryTest {
 protected:
  static int Play(const std::string& arguments, const std::string& driver = "disk",
                  const std::string& env = "") {
    const std::string command = env + " SDL_AUDIODRIVER=" + driver +
                                " SDL_DISKAUDIOFILE=played.raw SDL_DISKAUDIODELAY=1 '" +
                                FLARNOX_BINARY_DIR "/game/remac.exe' " + arguments +
                                " >said.txt 2>&1";
    const int status = std::system(command.c_str());
    // A player that did not exit normally, for example one killed by a signal, gives -1, which
    // matches no expected code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static uintmax_t PlayedBytes() {
    return std::filesystem::exists("played.raw") ? std::filesystem::file_size("played.raw") : 0;
  }
  // The device samples that carry sound; the driver pads with silence.
  static double SoundingSamples() {
    const std::string played = ReadFile("played.raw");
    double count = 0;
    // A 16-bit sample counts as sound if either of its bytes is nonzero; i + 1 keeps an odd last
    // byte out.
    for (size_t i = 0; i + 1 < played.size(); i += 2) count += played[i] != 0 || played[i + 1] != 0;
    return count;
  }
  // The loudest device sample of the last clip played.
  static int PlayedPeak() {
    const std::string played = ReadFile("played.raw");
    int peak = 0;
    for (size_t i = 0; i + 1 < played.size(); i += 2) {
      // The bytes become unsigned before they are joined, or a low byte of 0x80 and up would
      // spread its sign over the high one. Bytes 00 C0 give -16384, a peak of 16384; widening to
      // int lets abs take -32768 too.
      const auto sample = static_cast<int16_t>(static_cast<uint8_t>(played[i]) |
                                               static_cast<uint8_t>(played[i + 1]) << 8);
      peak = std::max(peak, std::abs(int{sample}));
    }
    return peak;
  }
  // The samples hold one constant level away from silence, so the sounding samples measure the
  // whole clip's length.
  static std::string Clip(size_t samples) { return "SOU1" + std::string(samples, '\xC0'); }
};

TEST_F(ClipPlayerTest, VariantOnePlaysAClipForTwiceAsLongAsVariantTwo) {
  WriteFile("tick.sou", Clip(2205));
  // 2205 samples last 0.2 s at variant 2: 8820 samples of the device's 44100.
  const struct {
    const char* arguments;
    double deviceSamples;
  } cases[] = {{"-S2 -@ tick.sou", 8820}, {"-S1 -@ tick.sou", 17640}, {"-S4 -@ tick.sou", 4410}};
  for (const auto& c : cases) {
    ASSERT_EQ(Play(c.arguments), 0) << c.arguments;
    // The margin of 100 device samples is about 2 ms at 44100 per second.
    EXPECT_NEAR(SoundingSamples(), c.deviceSamples, 100) << c.arguments;
    EXPECT_EQ(ReadFile("said.txt"), "") << c.arguments;
  }
}

TEST_F(ClipPlayerTest, FlarnoxVolumeSetsTheLoudnessOfTheClip) {
  WriteFile("tick.sou", Clip(2205));
  ASSERT_EQ(Play("-S2 -@ tick.sou"), 0);
  const int full = PlayedPeak();
  // A loud reference is needed, since the checks below compare against shares of it and would all
  // pass if it were zero.
  ASSERT_GT(full, 10000);
  const struct {
    const char* volume;
    double share;
  } cases[] = {{"100", 1.0},
               {"50", 0.5},
               {"10", 0.1},
               {"0", 0.0},
               // What is not a volume leaves the clip as loud as it is.
               {"101", 1.0},
               {"-5", 1.0},
               {"loud", 1.0},
               {"", 1.0}};
  for (const auto& c : cases) {
    ASSERT_EQ(Play("-S2 -@ tick.sou", "disk", std::string("FLARNOX_VOLUME='") + c.volume + "'"), 0)
        << c.volume;
    EXPECT_NEAR(PlayedPeak(), full * c.share, full * 0.02) << c.volume;
  }
  // A silent clip still takes its time, as the game waits for it.
  ASSERT_EQ(Play("-S2 -@ tick.sou", "disk", "FLARNOX_VOLUME=0"), 0);
  EXPECT_GE(PlayedBytes(), 8820u * 2);
}

TEST_F(ClipPlayerTest, EndsSilentlyWithCodeZeroOnAnythingItCannotPlay) {
  WriteFile("empty.sou", "");
  WriteFile("header.sou", "SOU1");
  WriteFile("noclip.sou", "RIFF" + std::string(100, 'x'));
  WriteFile("huge.sou", Clip(2 * 1024 * 1024));
  WriteFile("good.sou", Clip(100));
  std::filesystem::create_directory("folder.sou");
  // good.sou is playable, so in its cases only the arguments can be at fault: variants 0, X and
  // 22, a lacking -@, or one argument too many.
  for (const char* arguments :
       {"", "-S2", "-S2 -@", "-S0 -@ good.sou", "-SX -@ good.sou", "-S22 -@ good.sou",
        "-S2 good.sou", "-S2 -@ good.sou extra", "-S2 -@ missing.sou", "-S2 -@ empty.sou",
        "-S2 -@ header.sou", "-S2 -@ noclip.sou", "-S2 -@ huge.sou", "-S2 -@ folder.sou"}) {
    // A recording left by an earlier run would otherwise be counted for this one.
    std::filesystem::remove("played.raw");
    EXPECT_EQ(Play(arguments), 0) << arguments;
    EXPECT_EQ(PlayedBytes(), 0u) << arguments;
    EXPECT_EQ(ReadFile("said.txt"), "") << arguments;
  }
  EXPECT_EQ(Play("-S2 -@ good.sou", "no-such-driver"), 0);
  EXPECT_EQ(ReadFile("said.txt"), "");
}

TEST_F(ClipPlayerTest, EveryClipOfTheGameIsAClipUnderThreeSeconds) {
  const struct {
    const char* name;
    int variant;
  } clips[] = {{"kaboom", 1},   {"bang", 4},    {"glass", 4},    {"woo", 3},
               {"game$ove", 3}, {"notdead", 4}, {"applause", 3}, {"Ill_be_b", 4}};
  for (const auto& clip : clips) {
    const std::string bytes = DataFile(std::string(clip.name) + ".sou");
    ASSERT_GT(bytes.size(), 4u) << clip.name;
    EXPECT_EQ(bytes.substr(0, 4), "SOU1") << clip.name;
    // The four header bytes are not sound. Variant 4 plays 22050 samples a second, so 66150
    // samples would last exactly 3 seconds and fail.
    const double seconds = static_cast<double>(bytes.size() - 4) / (clip.variant * 11025 / 2);
    EXPECT_LT(seconds, 3.0) << clip.name << " at variant " << clip.variant;
  }
}

}  // namespace
