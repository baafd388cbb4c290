#include "platform/headless/headless_backend.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "journal/png_frame.h"
#include "platform/headless/options.h"
#include "platform/signals/stop_signals.h"
#include "platform/surface/surface.h"

namespace {

constexpr int64_t DayMs = 24 * 3600 * 1000;
constexpr char FinalFrame[] = "final";

}  // namespace

HeadlessBackend::HeadlessBackend(HeadlessSetup setup)
    : setup_(std::move(setup)), nowMs_(setup_.startMs), stepStartMs_(setup_.startMs) {}

std::string HeadlessBackend::Start() {
  if (!setup_.framesDir.empty()) {
    std::error_code fault;
    std::filesystem::create_directories(setup_.framesDir, fault);
    if (fault)
      return "cannot make the frames directory " + setup_.framesDir + ": " + fault.message();
  }
  if (!log_.Open(setup_.logPath)) return "cannot write the log " + setup_.logPath;
  return {};
}

void HeadlessBackend::Look() {
  if (std::exchange(waited_, false)) {
    WaitingForKey();
  } else {
    TakeDueSteps(Moment::Look);
  }
}

void HeadlessBackend::BlockForKey() {
  busy_ = true;
  waited_ = false;
  for (;;) {
    WaitingForKey();
    if (BufferedKeys() > 0) return;
    // Only a wait: stops the script when the game waits for a key: let it pass.
    nowMs_ = stepStartMs_ + setup_.script.steps[nextStep_].pauseMs;
    CheckLimits();
  }
}

void HeadlessBackend::Wait(int ms) {
  busy_ = true;
  waited_ = true;
  nowMs_ += ms;
  CheckLimits();
  TakeDueSteps(Moment::PlainWait);
}

int64_t HeadlessBackend::TimeOfDayMs() {
  nowMs_ += ClockReadMs;
  CheckLimits();
  waited_ = false;
  const bool polling = !busy_;
  busy_ = false;
  if (polling) {
    WaitingForKey();
  } else {
    TakeDueSteps(Moment::ClockRead);
  }
  return nowMs_ % DayMs;
}

void HeadlessBackend::Pace(int64_t microseconds) {
  busy_ = true;
  waited_ = false;
  if (microseconds > 0) workUs_ += microseconds;
  CheckLimits();
}

int64_t HeadlessBackend::PeekClockMs() {
  return nowMs_ % DayMs;
}

void HeadlessBackend::Tone(uint16_t hz) {
  waited_ = false;
  log_.Tone(nowMs_, hz);
}

void HeadlessBackend::ToneOff() {
  waited_ = false;
  log_.ToneOff(nowMs_);
}

void HeadlessBackend::Run(const std::string& program, const std::vector<std::string>& args) {
  busy_ = true;
  waited_ = false;
  log_.Run(nowMs_, program, args);
}

void HeadlessBackend::ConsoleLine(std::string_view text) {
  if (!setup_.quietConsole) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
  }
  log_.Console(nowMs_, text);
}

void HeadlessBackend::Exit(int code) {
  End(code);
}

void HeadlessBackend::Finish(int code) {
  std::fflush(stdout);
  std::exit(code);
}

void HeadlessBackend::TakeDueSteps(Moment moment) {
  EndOnStopSignal();
  if (setup_.keysCount && !setup_.keysCount()) return;
  const auto& steps = setup_.script.steps;
  while (nextStep_ < steps.size()) {
    const ScriptStep& step = steps[nextStep_];
    if (step.kind == ScriptStep::Pause) {
      const int64_t due = stepStartMs_ + step.pauseMs;
      if (nowMs_ < due) return;
      stepStartMs_ = due;
      ++nextStep_;
      continue;
    }
    // One step at a time: the game takes what was typed before more comes.
    if (BufferedKeys() > 0 || moment == Moment::ClockRead || moment == Moment::PlainWait) return;
    if (step.kind == ScriptStep::Snap) {
      if (moment != Moment::KeyWait) return;
      WriteFrame(step.snapName);
    } else {
      if (moment == Moment::Look && !step.keys.front().atLook) return;
      for (const ScriptKey& key : step.keys) PushKey(key.ch, key.scan);
      busy_ = true;
    }
    stepStartMs_ = nowMs_;
    ++nextStep_;
  }
}

void HeadlessBackend::WaitingForKey() {
  if (setup_.replay || (setup_.keysCount && !setup_.keysCount())) return;
  TakeDueSteps(Moment::KeyWait);
  // A game that waits for a key the script will never type would wait for
  // ever. It ends through the installed backend, so that a recording of the
  // run ends where the run did.
  if (BufferedKeys() == 0 && nextStep_ == setup_.script.steps.size()) {
    CurrentBackend().Exit(ScriptEndCode);
  }
}

void HeadlessBackend::CheckLimits() {
  // A journal is finite: its replay ends where it does.
  if (setup_.replay) return;
  if (nowMs_ - setup_.startMs > setup_.maxMs) {
    Stop("stopped after " + std::to_string(setup_.maxMs) + " ms of virtual time (--max-ms)");
  }
  if (workUs_ / 1000 > setup_.maxWorkMs) {
    Stop("stopped after " + std::to_string(setup_.maxWorkMs) +
         " ms of the game's drawing work (--max-work-ms)");
  }
}

void HeadlessBackend::Stop(const std::string& why) {
  std::fprintf(stderr, "flarnox-headless: %s\n", why.c_str());
  // Through the installed backend, so that a recording ends here too.
  CurrentBackend().Exit(ScriptEndCode);
  // Exit never returns; this only tells the compiler.
  std::exit(ScriptEndCode);
}

void HeadlessBackend::WriteFrame(const std::string& name) {
  if (setup_.framesDir.empty()) return;
  const std::string path = setup_.framesDir + "/" + name + ".png";
  if (!WriteFramePng(path, Screen)) {
    std::fprintf(stderr, "flarnox-headless: cannot write %s\n", path.c_str());
    outputFailed_ = true;
  }
}

void HeadlessBackend::End(int code) {
  WriteFrame(FinalFrame);
  log_.Write(nowMs_, "exit", "\"code\":" + std::to_string(code));
  if (!log_.Close()) {
    std::fprintf(stderr, "flarnox-headless: cannot write the log %s\n", setup_.logPath.c_str());
    outputFailed_ = true;
  }
  if (setup_.atEnd && !setup_.atEnd(code)) outputFailed_ = true;
  // A run whose frames or log are not whole must not pass for a good one.
  Finish(outputFailed_ ? OutputRefused : code);
  // Finish never returns; the exit only tells the compiler.
  std::exit(code);
}
