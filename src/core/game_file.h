// The files of the game directory: the error stop's code for a file that
// cannot be opened.
#pragma once

#include "platform/file_handle.h"

// 2 for a file or folder that is not there, 5 for access denied, otherwise
// the given code.
int OpenErrorCode(int error, int otherwise);
