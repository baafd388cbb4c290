// The headless runner's event log: JSON Lines, one event a line, each with
// its virtual time in milliseconds ("t") and its kind ("ev").
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/backend_only.h"

// s as a JSON string literal. Bytes from 0x80 up, the PC character set's
// upper half, are written as the code points of the same value.
std::string JsonString(std::string_view s);

class EventLog {
 public:
  // An empty path keeps no log. False when the file cannot be made.
  bool Open(const std::string& path);

  // One line: {"t":T,"ev":"KIND"} followed by the fields, already JSON.
  void Write(int64_t timeMs, std::string_view kind, std::string_view fields = {});
  // Writes out and closes the log; false when any of it could not be written.
  bool Close();

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  bool failed_ = false;
};
