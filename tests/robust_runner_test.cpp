// The programs' ends under faults from outside: outputs that cannot be
// written, script files that are not files, a closed pipe for standard
// output, and SIGTERM or SIGINT.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "platform/headless/headless_backend.h"
#include "platform/signals/stop_signals.h"

namespace {

namespace fs = std::filesystem;

const std::string Runner = (e2e::BinaryDir / "flarnox-headless").string();

class RunnerFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    game_ = e2e::CopyGame(temp_.path());
  }

  // The runner's exit code on the game with the arguments, run by the shell
  // after the prefix (which may set limits).
  int Run(const std::string& arguments, const std::string& prefix = "") const {
    return e2e::Shell("cd '" + temp_.path().string() + "' && " + prefix + "timeout 20 '" + Runner +
                      "' --dir '" + game_.string() + "' " + arguments + " >out 2>&1");
  }
  std::string Said() const { return e2e::ReadFile(temp_.path() / "out"); }

  e2e::TempDir temp_;
  fs::path game_;
};

// Writes past 512 bytes fail instead of ending the process.
constexpr const char* TinyFiles = "trap '' XFSZ; ulimit -f 1; ";

TEST_F(RunnerFaultTest, OutputsThatCannotBeWrittenWholeEndWith73) {
  const struct {
    const char* what;
    std::string arguments;
    std::string prefix;
  } cases[] = {
      {"the log on a full device", "--keys snap:title --log /dev/full", ""},
      {"the log past a size limit", "--keys 'Enter wait:3000 Space q wait:20000' --log log.jsonl",
       TinyFiles},
      {"frames past a size limit", "--keys snap:title --frames frames", TinyFiles},
      {"a frame that cannot be made", "--keys snap:title --frames blocked", ""},
      {"the turn record on a full device", "--keys 'Enter Space Esc Esc' --turns /dev/full", ""},
      {"a turn record that cannot be made", "--keys snap:title --turns blocked", ""},
  };
  fs::create_directories(temp_.path() / "blocked" / "title.png");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(c.arguments, c.prefix), 73);
    EXPECT_NE(Said().find("flarnox-headless: cannot write"), std::string::npos) << Said();
  }
  // A frame cut short is removed rather than left looking like one.
  for (const auto& entry : fs::directory_iterator(temp_.path() / "frames")) {
    ADD_FAILURE() << "cut-off frame left: " << entry.path();
  }
}

TEST_F(RunnerFaultTest, AScriptFileIsReadOnlyFromARegularFileOfAtMost16MiB) {
  const fs::path dir = temp_.path();
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
  fs::create_directory(dir / "folder");
  constexpr size_t Longest = size_t{16} << 20;
  // Blanks only: an empty script, so the game waits at the title: 99.
  e2e::WriteFile(dir / "longest", std::string(Longest, ' '));
  e2e::WriteFile(dir / "too-long", std::string(Longest + 1, ' '));
  const struct {
    const char* file;
    int exitCode;
  } cases[] = {{"/dev/zero", 66}, {"folder", 66},   {"pipe", 66},
               {"missing", 66},   {"too-long", 64}, {"longest", 99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(std::string("--keys @") + c.file), c.exitCode) << Said();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    if (c.exitCode != 99) {
      EXPECT_NE(Said().find("cannot read the script"), std::string::npos) << Said();
    }
  }
}

// Runs a program with standard output a pipe that nobody reads any more; its
// exit code, or -1 when a signal ended it.
int RunIntoClosedPipe(const std::vector<std::string>& argv, const fs::path& dir,
                      const std::vector<std::string>& env) {
  int fds[2];
  if (pipe(fds) != 0) return -2;
  close(fds[0]);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(fds[1], STDOUT_FILENO);
    for (const std::string& entry : env) putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    signal(SIGPIPE, SIG_DFL);
    execv(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(RunnerFaultTest, TheErrorStopIntoAClosedPipeStillEndsWithItsCode) {
  const fs::path empty = temp_.path() / "empty";
  fs::create_directory(empty);
  EXPECT_EQ(RunIntoClosedPipe({Runner}, empty, {}), 2) << "the headless runner";
  // A display that shows nothing, asked for by name, lets the game reach its files.
  EXPECT_EQ(RunIntoClosedPipe(
                {(e2e::BinaryDir / "flarnox").string()}, empty,
                {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}),
            2)
      << "the game";
}

TEST_F(RunnerFaultTest, SIGTERMAndSIGINTEndTheHeadlessGameWith128AndTheSignal) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const fs::path log = temp_.path() / ("signal-" + std::to_string(signal) + ".jsonl");
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      HeadlessSetup setup;
      setup.logPath = log;
      HeadlessBackend backend(std::move(setup));
      if (!backend.Start().empty()) _exit(120);
      InstallBackend(&backend);
      CatchStopSignals();
      raise(signal);
      // The game's next look at the keyboard ends it.
      backend.Look();
      _exit(121);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_TRUE(e2e::ReadFile(log).ends_with(
        "\"ev\":\"exit\",\"code\":" + std::to_string(128 + signal) + "}\n"))
        << e2e::ReadFile(log);
  }
}

}  // namespace
