/*
 * Sets up, runs and reads back the game for the end-to-end tests. A test copies the game into a
 * TempDir, may edit its settings, runs it through the shell, and compares the log and the decoded
 * pictures it left. Programs that need a display run on VirtualDisplay, which keeps an Xvfb server
 * as a ChildProcess; destructors end the server and remove the directory. Many failures come back
 * as false, -1 or an empty string, so a caller has to check for them.
 */
#include "e2e_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "main/settings_edits.h"
#include "platform/files/whole_file.h"

// Last: the X library defines short names as macros.
#include <X11/Xlib.h>

namespace e2e {

namespace {

// Nothing can be escaped inside a shell's single quotes, so a quote in the path ends the quoting,
// adds an escaped quote and starts again: a'b becomes 'a'\''b'.
std::string Quoted(const fs::path& path) {
  std::string quoted = "'";
  for (const char c : path.string()) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

// The default game files the sources hold, over the built directory, which
// also has the clip player.
constexpr const char* GameFiles[] = {"flarnox3.dat", "flarnox.tk0", "flarnox.tk1",
                                     "flarnox.tk2",  "flarnox.tk3", "flarnox.tk4"};

struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng reports a broken file by a long jump back into these, so they own
// nothing. The header gives the file's own bit depth and colour type; the
// reading then widens every sample to 8 bits and drops alpha.
bool ReadHeader(png_structp png, png_infop info, std::FILE* file, Picture& picture) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_read_info(png, info);
  // Asked before png_read_update_info, which changes info to describe the converted rows.
  picture.bitDepth = png_get_bit_depth(png, info);
  picture.colourType = png_get_color_type(png, info);
  png_set_strip_16(png);
  // Packing gives samples of 1, 2 or 4 bits a byte each without scaling them, so palette indices
  // keep their values.
  png_set_packing(png);
  png_set_strip_alpha(png);
  png_read_update_info(png, info);
  return true;
}

bool ReadRows(png_structp png, png_bytepp rows) {
  // Set anew, because a jump back into ReadHeader, which has returned by now, would be undefined.
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

std::string ReadFile(const fs::path& path) {
  return ReadWholeFile(path.string()).value_or("");
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// gzread gives 0 at the end and -1 on an error, so got tells them apart after the loop; gzclose
// adds the case of a file that ends in the middle of its data. On false, bytes may hold the part
// that was read.
bool ReadGzipFile(const fs::path& path, std::string& bytes) {
  bytes.clear();
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::array<char, 1 << 16> buffer;
  int got = 0;
  while ((got = gzread(file, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
    bytes.append(buffer.data(), static_cast<size_t>(got));
  return gzclose(file) == Z_OK && got == 0;
}

bool WriteGzipFile(const fs::path& path, const std::string& bytes) {
  gzFile file = gzopen(path.c_str(), "wb9");
  if (file == nullptr) return false;
  // gzwrite returns 0 for an error and also for nothing to write, so empty input goes around it.
  const bool whole =
      bytes.empty() || gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())) ==
                           static_cast<int>(bytes.size());
  return gzclose(file) == Z_OK && whole;
}

// mkdtemp writes the name it chose over the X's in pattern. When it fails, path_ stays empty and
// the destructor removes nothing.
TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "flarnox-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) fs::remove_all(path_, ignored);
}

fs::path CopyGame(const fs::path& dir, const std::string& name) {
  const fs::path game = dir / name;
  // Throws if one of the files is there already, so each game in one dir needs a name of its own.
  // The default files go on top afterwards.
  fs::copy(BinaryDir / "game", game, fs::copy_options::recursive);
  for (const char* file : GameFiles)
    fs::copy_file(SourceDir / "data" / file, game / file, fs::copy_options::overwrite_existing);
  return game;
}

void EditSettings(const fs::path& game, const std::vector<std::string>& edits) {
  const std::string fault = EditGameSettings(game.string(), edits);
  EXPECT_EQ(fault, "") << "setting up " << game;
}

// The keys go through a file, so they need no quoting, and timeout ends a run that hangs for 120
// seconds with code 124. All output is named after name, so a second run of that name in dir
// writes over the first.
HeadlessRun RunHeadless(const fs::path& game, const std::string& keys, const fs::path& dir,
                        const std::string& name, const std::string& clock) {
  HeadlessRun run;
  run.frames = dir / name;
  const fs::path script = dir / (name + ".keys");
  const fs::path log = dir / (name + ".jsonl");
  WriteFile(script, keys);
  const std::string command = "timeout 120 " + Quoted(BinaryDir / "flarnox-headless") + " --dir " +
                              Quoted(game) + " --keys @" + Quoted(script) + " --frames " +
                              Quoted(run.frames) + " --log " + Quoted(log) + " --clock " + clock +
                              " >" + Quoted(dir / (name + ".out")) + " 2>&1";
  run.exitCode = Shell(command);
  run.log = ReadFile(log);
  return run;
}

bool ReadPng(const fs::path& path, Picture& picture) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  PngReader reader;
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (reader.png == nullptr) return false;
  reader.info = png_create_info_struct(reader.png);
  if (reader.info == nullptr) return false;
  if (!ReadHeader(reader.png, reader.info, file.get(), picture)) return false;

  png_colorp palette = nullptr;
  int paletteSize = 0;
  picture.palette.clear();
  // The palette belongs to libpng and goes away with reader, so its entries are copied.
  if (png_get_PLTE(reader.png, reader.info, &palette, &paletteSize) != 0)
    for (int k = 0; k < paletteSize; ++k)
      picture.palette.push_back({palette[k].red, palette[k].green, palette[k].blue});
  picture.width = static_cast<int>(png_get_image_width(reader.png, reader.info));
  picture.height = static_cast<int>(png_get_image_height(reader.png, reader.info));
  const size_t rowBytes = png_get_rowbytes(reader.png, reader.info);
  std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(picture.height));
  std::vector<png_bytep> rows;
  for (int y = 0; y < picture.height; ++y) rows.push_back(pixels.data() + rowBytes * y);
  if (!ReadRows(reader.png, rows.data())) return false;

  const int type = picture.colourType;
  picture.colour.assign(static_cast<size_t>(picture.width * picture.height), {});
  picture.index.clear();
  if (type == PNG_COLOR_TYPE_PALETTE) picture.index.assign(picture.colour.size(), 0);
  for (int y = 0; y < picture.height; ++y) {
    const png_bytep row = rows[static_cast<size_t>(y)];
    for (int x = 0; x < picture.width; ++x) {
      const size_t at = static_cast<size_t>(y * picture.width + x);
      Rgb8& colour = picture.colour[at];
      switch (type) {
        case PNG_COLOR_TYPE_PALETTE: {
          const uint8_t index = row[x];
          picture.index[at] = index;
          if (index < paletteSize) colour = picture.palette[index];
          break;
        }
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_GRAY_ALPHA:
          colour = {row[x], row[x], row[x]};
          break;
        default:
          // Three bytes to a pixel, also where the file had alpha, as ReadHeader strips it: pixel
          // 2 is at bytes 6 to 8.
          colour = {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
          break;
      }
    }
  }
  return true;
}

// The argument list points into argv without copying. The parent returns right after fork, even a
// failed one that gives -1; the rest runs in the child, which leaves by execv or _exit and never
// returns into the test.
ChildProcess::ChildProcess(const std::vector<std::string>& argv, const fs::path& workDir,
                           const std::vector<std::string>& extraEnv, int keepFd) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_ = fork();
  if (pid_ != 0) return;

  // A process group of its own lets the destructor signal the child and what it started through
  // -pid_.
  setpgid(0, 0);
  if (chdir(workDir.c_str()) != 0) _exit(127);
  for (const std::string& entry : extraEnv) putenv(const_cast<char*>(entry.c_str()));
  const int devNull = open("/dev/null", O_RDWR);
  dup2(devNull, STDIN_FILENO);
  dup2(devNull, STDOUT_FILENO);
  dup2(devNull, STDERR_FILENO);
  // Closes what the child inherited, up to 255, except keepFd, so that it does not hold open a
  // pipe whose reader waits for its end.
  for (int fd = 3; fd < 256; ++fd)
    if (fd != keepFd) close(fd);
  execv(args[0], args.data());
  _exit(127);
}

ChildProcess::~ChildProcess() {
  if (pid_ <= 0 || ended_) return;
  // Asked first, so an X server removes its lock and socket for the next one.
  kill(-pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // 0 means still running. After two seconds SIGKILL ends the whole group, and the last waitpid
  // collects the child.
  while (waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Returns -1 for no child, an end by signal and a timeout alike, and looks at the child once even
// with a timeout of 0. Setting ended_ keeps the destructor from signalling a pid that may be
// another process's by then.
int ChildProcess::WaitExit(int timeoutMs) {
  if (pid_ <= 0 || ended_) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return -1;
}

PictureArea PictureAreaOf(int windowWidth, int windowHeight) {
  // The surface's 350 rows fill the height of a 4:3 picture of 640 x 480.
  constexpr int ShownWidth = 640, ShownHeight = 480;
  int width = windowWidth, height = windowHeight;
  // Cross-multiplied to compare the shapes without rounding. For 1920 x 1080, 921600 > 691200, so
  // the width becomes 1440 with 240 at each side. For 1280 x 1024, 614400 < 655360, so the height
  // becomes 960 with 32 above and below.
  if (windowWidth * ShownHeight > windowHeight * ShownWidth)
    width = windowHeight * ShownWidth / ShownHeight;
  else
    height = windowWidth * ShownHeight / ShownWidth;
  return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

int LitOutsidePicture(const Picture& shot) {
  const PictureArea area = PictureAreaOf(shot.width, shot.height);
  int lit = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x)
      if (!area.Holds(x, y) && !(shot.ColourAt(x, y) == Rgb8{})) ++lit;
  }
  return lit;
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool AskWindowToClose(const std::string& display, const std::string& window) {
  Display* server = XOpenDisplay(display.c_str());
  if (server == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::stoul(window);
  event.xclient.message_type = XInternAtom(server, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(server, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // This only queues the event, and XCloseDisplay sends it off. A true result does not mean that
  // the window has closed.
  const bool sent = XSendEvent(server, event.xclient.window, False, NoEventMask, &event) != 0;
  XCloseDisplay(server);
  return sent;
}

// A process without a stat file counts as gone, and so does a zombie, which has ended but was not
// waited for yet. The last parenthesis is taken because the name may hold one itself; in "7 (sh)
// Z" it is at 5 and the state at 7.
bool ProcessGone(pid_t pid) {
  const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The state follows the program's name, which is in parentheses.
  const size_t nameEnd = status.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= status.size()) return true;
  return status[nameEnd + 2] == 'Z';
}

// holds is asked before the clock is, so it runs at least once, and once more after the last
// sleep.
bool WaitUntil(const std::function<bool()>& holds, int limitMs, int everyMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    if (holds()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
  }
}

VirtualDisplay::VirtualDisplay() {
  // A server that loses a race for its display number, or does not answer,
  // is replaced by a new one on another number.
  for (int attempt = 0; attempt < 5 && name_.empty(); ++attempt) {
    if (attempt > 0) usleep(200'000);
    Start();
  }
}

std::string VirtualDisplay::XvfbPath() {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
    if (access((std::string(dir) + "Xvfb").c_str(), X_OK) == 0) return std::string(dir) + "Xvfb";
  return {};
}

int VirtualDisplay::Run(const std::string& command) const {
  return Shell("DISPLAY=" + name_ + " " + command);
}

void VirtualDisplay::Start() {
  int fds[2];
  if (pipe(fds) != 0) return;
  // With -displayfd the server chooses a free number and writes it to the pipe, whose write end is
  // kept open for it. The assignment also ends a server left from an earlier attempt.
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{XvfbPath(), "-displayfd", std::to_string(fds[1]), "-screen", "0",
                               "1280x1024x24", "-nolisten", "tcp"},
      fs::temp_directory_path(), std::vector<std::string>{}, fds[1]);
  // With this copy closed, a server that dies ends the pipe, and poll returns at once instead of
  // waiting for HangMs.
  close(fds[1]);
  // The server writes its display number once it accepts clients.
  pollfd ready{fds[0], POLLIN, 0};
  // At most 15 characters are read, so a zero always ends the text; atoi stops at a newline, and
  // 99 gives :99.
  char number[16] = {};
  if (server_->Started() && poll(&ready, 1, HangMs) == 1 &&
      read(fds[0], number, sizeof number - 1) > 0)
    name_ = ":" + std::to_string(std::atoi(number));
  close(fds[0]);
  // Only a server that answers a client counts as started.
  if (!name_.empty() && Run("xdotool getdisplaygeometry >/dev/null 2>&1") != 0) name_.clear();
}

}  // namespace e2e
