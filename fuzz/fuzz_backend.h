// A machine for fuzz targets: nothing sounds, no time passes, and ending the
// program throws, so one input's error stop returns to the fuzzer's loop.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/backend.h"

class FuzzBackend final : public QuietBackend {
 public:
  struct Stopped {
    int code;
  };
  struct AskedForKey {};

  FuzzBackend() { InstallBackend(this); }
  ~FuzzBackend() override { InstallBackend(nullptr); }
  FuzzBackend(const FuzzBackend&) = delete;
  FuzzBackend& operator=(const FuzzBackend&) = delete;

  void BlockForKey() override { throw AskedForKey{}; }
  void ConsoleLine(std::string_view text) override { lastLine = text; }
  [[noreturn]] void Exit(int code) override { throw Stopped{code}; }

  std::string lastLine;
};

// Ends the run so libFuzzer keeps the input as a crash.
[[noreturn]] inline void Fault(const char* what) {
  std::fprintf(stderr, "fault: %s\n", what);
  std::abort();
}

inline bool IsHexDigit(char ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F');
}

// The error stop's one console line for code: "Runtime error N at XXXX:XXXX."
inline void ExpectErrorStopLine(const std::string& line, int code) {
  const std::string head = "Runtime error " + std::to_string(code) + " at ";
  if (line.size() != head.size() + 10 || !line.starts_with(head)) Fault(line.c_str());
  const std::string_view place = std::string_view(line).substr(head.size());
  for (size_t i = 0; i < 9; ++i) {
    const bool wanted = i == 4 ? place[i] == ':' : IsHexDigit(place[i]);
    if (!wanted) Fault(line.c_str());
  }
  if (place[9] != '.') Fault(line.c_str());
}

// A scratch directory made once per run in $TMPDIR, or else on tmpfs when
// there is one so that saving costs no disk syncs. It is removed at a normal
// exit; libFuzzer ends some runs without one, so scripts/fuzz.sh points
// TMPDIR into a directory of its own. The game opens its files by relative
// names, so each input runs inside it; libFuzzer's own paths (corpus, crash
// files) stay relative to where it was started.
class InScratchDirectory {
 public:
  InScratchDirectory() : home_(std::filesystem::current_path()) {
    std::filesystem::current_path(Path());
  }
  ~InScratchDirectory() { std::filesystem::current_path(home_); }
  InScratchDirectory(const InScratchDirectory&) = delete;
  InScratchDirectory& operator=(const InScratchDirectory&) = delete;

 private:
  static const std::filesystem::path& Path() {
    static const std::filesystem::path path = Make();
    return path;
  }
  static std::filesystem::path Base() {
    const char* tmpdir = std::getenv("TMPDIR");
    if (tmpdir != nullptr && *tmpdir != '\0') return tmpdir;
    if (std::filesystem::is_directory("/dev/shm")) return "/dev/shm";
    return std::filesystem::temp_directory_path();
  }
  static std::filesystem::path Make() {
    const std::filesystem::path base = Base();
    std::string pattern = (base / "flarnox-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Fault("no scratch directory");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Path(), ignored);
    });
    return pattern;
  }

  std::filesystem::path home_;
};

inline void WriteWholeFile(const char* name, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) Fault("cannot write the input file");
  if (size > 0 && std::fwrite(data, 1, size, file) != size) Fault("cannot write the input file");
  std::fclose(file);
}
