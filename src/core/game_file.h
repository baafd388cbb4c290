// The files of the game directory: opening them for reading, and the error
// stop's code for a file that cannot be opened.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_handle.h"

// 2 for a file or folder that is not there, 5 for access denied, otherwise
// the given code.
int OpenErrorCode(int error, int otherwise);

// Opens a game file for reading, or ends the program with the error stop at
// location: 2 when it is missing or is not a regular file (a folder, a pipe,
// a device), which a game file never is. Opening never waits on a pipe.
File OpenGameFile(const std::string& name, uint32_t location);
