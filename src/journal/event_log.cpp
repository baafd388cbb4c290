/*
 * Writes game events as JSON lines and wraps a backend so that its calls are logged. Every event
 * method ends in Write, which counts the event and, if a file is open, appends one line.
 * LoggingBackend logs each call with the clock's time first and then forwards it to the inner
 * backend.
 */
#include "journal/event_log.h"

#include <cstdio>
#include <cstdlib>

#include "journal/png_frame.h"
#include "platform/surface/surface.h"

std::string JsonString(std::string_view s) {
  constexpr char Hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : s) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20 || byte >= 0x7F) {
          out += "\\u00";
          out += Hex[byte >> 4];
          out += Hex[byte & 15];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

bool EventLog::Open(const std::string& path) {
  if (path.empty()) return true;
  file_.reset(std::fopen(path.c_str(), "wb"));
  return file_ != nullptr;
}

// The fields go in unescaped, so callers pass finished JSON: a tone of 440 at time 5 gives
// {"t":5,"ev":"tone","hz":440}.
void EventLog::Write(int64_t timeMs, std::string_view kind, std::string_view fields) {
  ++lines_;
  if (!file_) return;
  std::string line = "{\"t\":" + std::to_string(timeMs) + ",\"ev\":" + JsonString(kind);
  if (!fields.empty()) line += "," + std::string(fields);
  line += "}\n";
  // A failed write is only remembered here; Close reports it.
  if (std::fwrite(line.data(), 1, line.size(), file_.get()) != line.size()) failed_ = true;
}

void EventLog::Flush() {
  if (file_ && std::fflush(file_.get()) != 0) failed_ = true;
}

bool EventLog::Close() {
  if (!file_) return !failed_;
  if (std::fclose(file_.release()) != 0) failed_ = true;
  return !failed_;
}

void EventLog::Tone(int64_t timeMs, uint16_t hz) {
  // soundingHz_ is the last logged tone, 0 for silence, so repeating a tone or switching off a
  // silent speaker adds no line.
  if (hz == soundingHz_) return;
  soundingHz_ = hz;
  Write(timeMs, "tone", "\"hz\":" + std::to_string(hz));
}

void EventLog::ToneOff(int64_t timeMs) {
  if (soundingHz_ == 0) return;
  soundingHz_ = 0;
  Write(timeMs, "off");
}

void EventLog::Run(int64_t timeMs, const std::string& program,
                   const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) line += (line.empty() ? "" : " ") + arg;
  Write(timeMs, "run", "\"program\":" + JsonString(program) + ",\"line\":" + JsonString(line));
}

void EventLog::Console(int64_t timeMs, std::string_view text) {
  Write(timeMs, "console", "\"text\":" + JsonString(text));
}

void EventLog::Exit(int64_t timeMs, int code) {
  Write(timeMs, "exit", "\"code\":" + std::to_string(code));
  Flush();
}

void LoggingBackend::Tone(uint16_t hz) {
  log_.Tone(clock_(), hz);
  inner_.Tone(hz);
}

void LoggingBackend::ToneOff() {
  log_.ToneOff(clock_());
  inner_.ToneOff();
}

void LoggingBackend::Run(const std::string& program, const std::vector<std::string>& args) {
  log_.Run(clock_(), program, args);
  // Flushed before the other program starts, so the log already holds the run event while that
  // program works.
  log_.Flush();
  inner_.Run(program, args);
}

void LoggingBackend::ConsoleLine(std::string_view text) {
  log_.Console(clock_(), text);
  inner_.ConsoleLine(text);
}

void LoggingBackend::Exit(int code) {
  // The frame and the exit event must come before inner_.Exit, which does not return.
  if (!framesDir_.empty()) {
    const std::string path = framesDir_ + "/final.png";
    if (!WriteFramePng(path, Screen))
      std::fprintf(stderr, "flarnox: cannot write %s\n", path.c_str());
  }
  log_.Exit(clock_(), code);
  inner_.Exit(code);
  // Backends end the program in Exit; this only tells the compiler.
  std::exit(code);
}
