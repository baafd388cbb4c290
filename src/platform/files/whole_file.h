// A whole file read into memory, for the tests.
#pragma once

#include <optional>
#include <string>

// The file's bytes; nothing when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& path);
