// Running another program and watching for its end, without a shell.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/console/backend_only.h"

// Starts path with the arguments, in a process group of its own; nothing when
// it cannot be run. The child gets none of the game's open files (sound
// device, display connection).
std::optional<pid_t> StartProgram(const std::string& path, const std::vector<std::string>& args);
// True once the child has ended (and is reaped).
bool ProgramEnded(pid_t child);
// Asks the child's process group to end, ends it after a short grace and
// reaps the child.
void EndProgramGroup(pid_t child);
