#include "platform/sdl/launch.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

constexpr int EndGraceMs = 300;
constexpr int EndPollMs = 5;

}  // namespace

std::optional<pid_t> StartProgram(const std::string& path, const std::vector<std::string>& args) {
  std::vector<std::string> words{path};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return std::nullopt;
  }
  // A group of its own, so that ending the game ends the program and all it
  // started, and a Ctrl+C at the terminal reaches the game alone. The signals
  // the game ignores are the child's to handle again.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  const int failed = posix_spawn(&child, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return std::nullopt;
  return child;
}

void EndProgramGroup(pid_t child) {
  kill(-child, SIGTERM);
  bool reaped = false;
  for (int waited = 0; waited < EndGraceMs && !reaped; waited += EndPollMs) {
    reaped = ProgramEnded(child);
    if (!reaped) usleep(EndPollMs * 1000);
  }
  // Whatever of the group is left, the program itself included, goes now.
  kill(-child, SIGKILL);
  while (!reaped) reaped = waitpid(child, nullptr, 0) == child || errno != EINTR;
}

bool ProgramEnded(pid_t child) {
  int status = 0;
  const pid_t result = waitpid(child, &status, WNOHANG);
  if (result == child) return true;
  return result < 0 && errno != EINTR;
}
