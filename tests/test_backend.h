// A backend for tests that drive game routines in-process: a virtual clock,
// keys typed ahead or handed out one at a time, and a record of everything
// the game asked of the machine. Ending the program, running out of keys or
// spending the budget throws, so a test can run a routine to its end without a
// death test.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/console/backend.h"
#include "platform/console/console.h"
#include "platform/surface/surface.h"
#include "test_budget.h"

class TestBackend : public MachineBackend {
 public:
  struct Exited {
    int code;
  };
  struct OutOfKeys {};

  struct Event {
    enum Kind { Tone, ToneOff, Wait, Run, Console, Clear, Text } kind;
    int64_t atMs;
    int value = 0;
    std::string text;
    std::vector<std::string> args;
  };

  struct Key {
    uint8_t ch, scan;
  };

  TestBackend() {
    InstallBackend(this);
    ClearKeyBuffer();
  }
  ~TestBackend() override {
    ClearKeyBuffer();
    InstallBackend(nullptr);
  }
  TestBackend(const TestBackend&) = delete;
  TestBackend& operator=(const TestBackend&) = delete;

  // Keys in the buffer at once, as if typed ahead.
  void TypeAhead(uint8_t ch) { PushKey(ch, 0); }
  void TypeAheadScan(uint8_t scan) { PushKey(0, scan); }
  // Keys typed one at a time when the game next blocks for a key, waits, or
  // reads the clock with the buffer empty.
  void Type(uint8_t ch) { script.push_back({ch, 0}); }
  void TypeScan(uint8_t scan) { script.push_back({0, scan}); }
  void Type(std::string_view chars) {
    for (char c : chars) Type(static_cast<uint8_t>(c));
  }
  // Keys typed at the game's next look at the keyboard of any kind.
  void TypeAtLook(uint8_t ch) { lookScript.push_back({ch, 0}); }

  // Virtual milliseconds since midnight.
  int64_t nowMs = 12 * 3600 * 1000;
  // Virtual time that passes at every read of the clock, so polling loops progress.
  int64_t clockReadMs = 1;
  bool displayAvailable = true;
  int64_t pacedMicroseconds = 0;
  std::vector<Event> events;
  TestBudget budget;

  // The exit code of the error stop or program end that call runs into; -1
  // when it returns.
  template <typename Call>
  static int StopCode(Call call) {
    try {
      call();
    } catch (const Exited& e) {
      return e.code;
    }
    return -1;
  }

  int CountOf(Event::Kind kind) const {
    int n = 0;
    for (const Event& e : events) n += e.kind == kind;
    return n;
  }
  // Error beeps: a 25 ms wait right after a 600 Hz tone or with the speaker off.
  std::vector<const Event*> Runs() const {
    std::vector<const Event*> runs;
    for (const Event& e : events)
      if (e.kind == Event::Run) runs.push_back(&e);
    return runs;
  }
  int Beeps() const {
    int n = 0;
    for (const Event& e : events) n += e.kind == Event::Wait && e.value == 25;
    return n;
  }
  std::vector<std::string> ConsoleLines() const {
    std::vector<std::string> lines;
    for (const Event& e : events)
      if (e.kind == Event::Console) lines.push_back(e.text);
    return lines;
  }

  bool OpenDisplay() override { return displayAvailable; }
  void ShowText() override { Record(Event::Text); }
  void Look() override { DeliverFrom(lookScript); }
  void BlockForKey() override {
    DeliverFrom(lookScript);
    if (BufferedKeys() == 0) DeliverFrom(script);
    if (BufferedKeys() == 0) throw OutOfKeys{};
  }
  void Wait(int ms) override {
    Record(Event::Wait, ms);
    budget.SpendMs(ms);
    nowMs += ms;
    DeliverFrom(script);
  }
  int64_t TimeOfDayMs() override {
    budget.SpendMs(clockReadMs);
    nowMs += clockReadMs;
    DeliverFrom(script);
    return nowMs % (24 * 3600 * 1000);
  }
  void Pace(int64_t microseconds) override {
    budget.SpendUs(microseconds);
    pacedMicroseconds += microseconds;
  }
  void Tone(uint16_t hz) override { Record(Event::Tone, hz); }
  void ToneOff() override { Record(Event::ToneOff); }
  void Run(const std::string& program, const std::vector<std::string>& args) override {
    budget.SpendEvent();
    events.push_back({Event::Run, nowMs, 0, program, args});
  }
  void ConsoleClear() override { Record(Event::Clear); }
  void ConsoleLine(std::string_view text) override {
    budget.SpendEvent();
    events.push_back({Event::Console, nowMs, 0, std::string(text), {}});
  }
  [[noreturn]] void Exit(int code) override { throw Exited{code}; }

 private:
  void Record(Event::Kind kind, int value = 0) {
    budget.SpendEvent();
    events.push_back({kind, nowMs, value, {}, {}});
  }
  void DeliverFrom(std::deque<Key>& keys) {
    if (keys.empty() || BufferedKeys() > 0) return;
    budget.SpendKey();
    PushKey(keys.front().ch, keys.front().scan);
    keys.pop_front();
  }

  std::deque<Key> script;
  std::deque<Key> lookScript;
};
