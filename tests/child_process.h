// A routine run in a child process, so that the error stop it meets, or a
// signal, ends only the child; what the routine writes to the console comes
// back through a pipe, which no file size limit cuts short.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <string>

#include "platform/console/backend.h"

struct ChildOutcome {
  int exitCode = -1;  // -1 when ended by a signal, such as a watchdog's
  std::string said;
};

// In the child, with no backend installed, prepare runs first and what it
// writes is not caught; then act runs with the console going to the pipe.
inline ChildOutcome RunInChild(const std::function<void()>& prepare,
                               const std::function<void()>& act) {
  int said[2];
  if (pipe(said) != 0) return {};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(said[0]);
    InstallBackend(nullptr);
    prepare();
    dup2(said[1], STDOUT_FILENO);
    act();
    std::fflush(stdout);
    _exit(0);
  }
  close(said[1]);
  ChildOutcome outcome;
  char chunk[256];
  for (ssize_t n; (n = read(said[0], chunk, sizeof chunk)) > 0;) {
    outcome.said.append(chunk, static_cast<size_t>(n));
  }
  close(said[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  return outcome;
}

// Whether said is the error stop's one line with this code.
inline bool IsErrorStop(const std::string& said, int code) {
  return std::regex_match(said, std::regex("Runtime error " + std::to_string(code) +
                                           " at [0-9A-F]{4}:[0-9A-F]{4}\\.\n"));
}
