// A recorded ten-round match of a human against DavuDedE (the golden journal
// tests/golden/match.jnl) replayed without a window, from start-up to the
// program's end, as flarnox-headless --replay plays it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "journal/journal.h"
#include "journal/journal_backend.h"
#include "platform/console/backend.h"
#include "shell/startup.h"

namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TextSource final : public JournalSource {
 public:
  explicit TextSource(const std::string& text) : text_(text) {}
  bool More(std::string& text) override {
    if (given_) return false;
    given_ = true;
    text += text_;
    return true;
  }

 private:
  const std::string& text_;
  bool given_ = false;
};

// Ends the program by throwing, so one replay returns to the benchmark's loop.
class Machine final : public QuietBackend {
 public:
  struct Ended {
    int code;
  };
  void ConsoleLine(std::string_view) override {}
  [[noreturn]] void Exit(int code) override { throw Ended{code}; }
};

// The journal's recorded length: its waits and the clock's steps.
int64_t RecordedMs(const std::string& text) {
  journal::Reader reader;
  reader.Feed(text);
  reader.Close();
  int64_t ms = 0;
  journal::Entry entry;
  while (reader.Next(entry) == journal::Reader::Status::Ready) {
    ms += entry.advanceMs + (entry.kind == journal::Entry::Wait ? entry.value : 0);
  }
  return ms;
}

void BM_ReplayMatch(benchmark::State& state) {
  const fs::path source = FLARNOX_SOURCE_DIR;
  const std::string text = ReadWhole(source / "tests" / "golden" / "match.jnl");
  journal::Reader header;
  header.Feed(text);
  if (header.ReadHeader() != journal::Reader::Status::Ready || !header.header().settings) {
    state.SkipWithError("no journal at tests/golden/match.jnl");
    return;
  }
  // A game directory of the shipped files with the journal's settings.
  std::string dir = (fs::temp_directory_path() / "flarnox-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  for (const auto& file : fs::directory_iterator(source / "data")) {
    fs::copy_file(file.path(), fs::path(dir) / file.path().filename());
  }
  std::ofstream(fs::path(dir) / "flarnox3.dat", std::ios::binary | std::ios::trunc)
      << *header.header().settings;
  const fs::path before = fs::current_path();
  fs::current_path(dir);

  Machine machine;
  int code = -1;
  for (auto _ : state) {
    TextSource journal(text);
    ReplayBackend replay(machine, journal);
    int fault = 0;
    std::string why;
    if (!replay.Start(fault, why)) {
      state.SkipWithError(why.c_str());
      break;
    }
    InstallBackend(&replay);
    try {
      RunFlarnox();
    } catch (const Machine::Ended& ended) {
      code = ended.code;
    }
    InstallBackend(nullptr);
  }
  fs::current_path(before);
  fs::remove_all(dir);
  const double recordedSeconds = static_cast<double>(RecordedMs(text)) / 1000.0;
  state.counters["exit_code"] = code;
  state.counters["recorded_s"] = recordedSeconds;
  state.counters["journal_bytes"] = static_cast<double>(text.size());
  // Recorded seconds per second of replay: the replay's speed-up.
  state.counters["speedup"] =
      benchmark::Counter(recordedSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReplayMatch)->Unit(benchmark::kMillisecond);

}  // namespace
