#include "platform/sdl/launch.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

std::optional<pid_t> StartProgram(const std::string& path, const std::vector<std::string>& args) {
  std::vector<std::string> words{path};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t child = 0;
  const int failed = posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return std::nullopt;
  return child;
}

bool ProgramEnded(pid_t child) {
  int status = 0;
  const pid_t result = waitpid(child, &status, WNOHANG);
  if (result == child) return true;
  return result < 0 && errno != EINTR;
}
