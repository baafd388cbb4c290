// Helpers of the end-to-end tests: the built programs run as subprocesses in
// a throwaway copy of the game directory, and the pictures they leave behind.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

inline const fs::path BinaryDir = FLARNOX_BINARY_DIR;
inline const fs::path SourceDir = FLARNOX_SOURCE_DIR;

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, const std::string& bytes);
// The same for a gzip file's content; false when it cannot be read whole.
bool ReadGzipFile(const fs::path& path, std::string& bytes);
bool WriteGzipFile(const fs::path& path, const std::string& bytes);

// A fresh directory under the system's temporary one, removed with everything
// in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A copy of the built game directory at dir/name, with the default settings
// file of the sources (a saved one in the build's copy must not leak in).
fs::path CopyGame(const fs::path& dir, const std::string& name = "game");

struct HeadlessRun {
  int exitCode = -1;
  fs::path frames;  // the frames directory
  std::string log;  // the event log's content
};

// Runs flarnox-headless on the game directory with the key script, frames
// and log going to dir/<name> and dir/<name>.jsonl.
HeadlessRun RunHeadless(const fs::path& game, const std::string& keys, const fs::path& dir,
                        const std::string& name, const std::string& clock = "12:00:00");

struct Rgb8 {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb8&) const = default;
};

// A PNG as colours; for an indexed PNG also its colour indices and palette.
struct Picture {
  int width = 0, height = 0;
  int bitDepth = 0, colourType = -1;  // as the file holds them
  std::vector<Rgb8> palette;
  std::vector<Rgb8> colour;
  std::vector<uint8_t> index;  // empty unless the file is indexed

  Rgb8 ColourAt(int x, int y) const { return colour[static_cast<size_t>(y * width + x)]; }
  int IndexAt(int x, int y) const { return index[static_cast<size_t>(y * width + x)]; }
};

// False when the file is missing or not a PNG.
bool ReadPng(const fs::path& path, Picture& picture);

// A program started in its own process group; the group is killed when the
// object goes, unless the program was waited for.
class ChildProcess {
 public:
  // argv[0] is the program's path. extraEnv holds "NAME=value" entries.
  // keepFd, when not -1, is left open in the child.
  ChildProcess(const std::vector<std::string>& argv, const fs::path& workDir,
               const std::vector<std::string>& extraEnv = {}, int keepFd = -1);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The exit code once the program has ended within timeoutMs; -1 when it
  // is still running or was ended by a signal.
  int WaitExit(int timeoutMs);

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
};

// Makes the ROW=VALUE edits in the game directory's settings file, as
// flarnox-headless --set does; a fault fails the test.
void EditSettings(const fs::path& game, const std::vector<std::string>& edits);

// Where the window shows the 640 x 350 picture: the largest 4:3 rectangle
// that fits a window of that size, centred, as the game letterboxes it.
struct PictureArea {
  int left, top, width, height;
  bool Holds(int x, int y) const {
    return x >= left && x < left + width && y >= top && y < top + height;
  }
};
PictureArea PictureAreaOf(int windowWidth, int windowHeight);
// The pixels of the shot outside the picture's area that are not black.
int LitOutsidePicture(const Picture& shot);

// The exit code of a shell command.
int Shell(const std::string& command);

// Asks the window to close, as a window manager does when its close button
// is pressed; false when the request cannot be sent.
bool AskWindowToClose(const std::string& display, const std::string& window);

// True when the process is gone: reaped, or ended and not yet waited for.
bool ProcessGone(pid_t pid);

// A wait for the game longer than this is a hang: the limit of every wait
// for an event of a program under test, far above what any takes on a
// loaded machine in a sanitized build.
constexpr int HangMs = 120'000;

// Asks until the predicate holds, every everyMs, for up to limitMs; whether
// it held. The predicate may act too (press a key, then look).
bool WaitUntil(const std::function<bool()>& holds, int limitMs = HangMs, int everyMs = 20);

// An X server of its own on a free display, gone with the object; name() is
// empty when none could be started.
class VirtualDisplay {
 public:
  VirtualDisplay();
  // Where Xvfb is installed; empty when it is not.
  static std::string XvfbPath();

  const std::string& name() const { return name_; }
  // A shell command run with this display.
  int Run(const std::string& command) const;

 private:
  void Start();

  std::unique_ptr<ChildProcess> server_;
  std::string name_;
};

}  // namespace e2e
