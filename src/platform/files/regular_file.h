// Opening a file that must be a regular file, for reading.
#pragma once

#include <string>

// Opens path for reading without waiting: a pipe nobody writes to would hold
// a plain open for ever. An interrupted open is tried again. The descriptor,
// blocking again, when path is a regular file; otherwise -1 with error set to
// the system's error, or to 0 for something that is not a regular file (a
// folder, a pipe, a device).
int OpenRegularFile(const std::string& path, int& error);
