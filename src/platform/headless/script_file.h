// Reading a key script from a file for --keys @FILE.
#pragma once

#include <cstddef>
#include <string>

#include "platform/console/backend_only.h"

// A script longer than this is refused rather than read: no script of any
// use comes near it, and reading on would hold the runner on an endless one.
inline constexpr size_t LongestScriptBytes = size_t{16} << 20;

struct ScriptFile {
  std::string text;
  // 0 when read; 66 when the file cannot be read or is not a regular file
  // (a folder, a pipe, a device); 64 when it is longer than LongestScriptBytes.
  int fault = 0;
  std::string error;
};

ScriptFile ReadScriptFile(const std::string& path);
