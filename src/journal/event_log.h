// The event log of a run: JSON Lines, one event a line, each with its time on
// the game's clock in milliseconds ("t") and its kind ("ev"). The headless
// runner and the window write the same log, so a game played in the window
// and its replay without one can be compared byte for byte.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/backend.h"
#include "platform/files/file_handle.h"

// s as a JSON string literal. Bytes from 0x80 up, the PC character set's
// upper half, are written as the code points of the same value.
std::string JsonString(std::string_view s);

class EventLog {
 public:
  // An empty path keeps no log. False when the file cannot be made.
  bool Open(const std::string& path);
  // One line: {"t":T,"ev":"KIND"} followed by the fields, already JSON.
  void Write(int64_t timeMs, std::string_view kind, std::string_view fields = {});
  void Flush();
  // Writes out and closes the log; false when any of it could not be written.
  bool Close();
  // Events so far, counted whether a file is kept or not.
  int64_t Lines() const { return lines_; }

  // The events of the game. The speaker is logged only when it changes.
  void Tone(int64_t timeMs, uint16_t hz);
  void ToneOff(int64_t timeMs);
  void Run(int64_t timeMs, const std::string& program, const std::vector<std::string>& args);
  void Console(int64_t timeMs, std::string_view text);
  void Exit(int64_t timeMs, int code);

 private:
  File file_;
  bool failed_ = false;
  uint16_t soundingHz_ = 0;
  int64_t lines_ = 0;
};

// Logs what the game does on a backend that keeps no log of its own (the
// window), at the time a clock gives (the journal's game clock), and writes
// the last frame as framesDir/final.png when the program ends (none when
// framesDir is empty), as the headless runner does.
class LoggingBackend final : public ForwardingBackend {
 public:
  LoggingBackend(Backend& inner, EventLog& log, std::function<int64_t()> clock,
                 std::string framesDir = {})
      : ForwardingBackend(inner),
        log_(log),
        clock_(std::move(clock)),
        framesDir_(std::move(framesDir)) {}

  void Tone(uint16_t hz) override;
  void ToneOff() override;
  void Run(const std::string& program, const std::vector<std::string>& args) override;
  void ConsoleLine(std::string_view text) override;
  [[noreturn]] void Exit(int code) override;

 private:
  EventLog& log_;
  std::function<int64_t()> clock_;
  std::string framesDir_;
};
