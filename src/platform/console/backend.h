// The narrow interface between the console services and the machine. Machines
// implement it: SDL (a real window, keyboard, speaker audio and program
// launch), headless (virtual clock, scripted keys, PNG frames and an event
// log), the web page, and the quiet machine that stands in when none is
// installed. Decorators wrap a machine and change a few services: recording,
// replay, the event log, and the network's host and guest. Game code never
// sees it; console.cpp and surface.cpp call it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"

class Backend {
 public:
  virtual ~Backend() = default;

  // Opening the display: false when no display can be had.
  virtual bool OpenDisplay() = 0;
  // Back to the text console (Esc on the title screen).
  virtual void ShowText() = 0;

  // A look at the keyboard or the clock that must not block (KeyWaiting, the
  // clock read of a polling loop). The SDL backend pumps events here.
  virtual void Look() = 0;
  // The game waits for a key and none is buffered: return once one is.
  virtual void BlockForKey() = 0;
  // The keyboard as the game reads it. A machine's is the PC's key buffer,
  // filled by Look and BlockForKey; a journal's player answers from the journal.
  virtual bool KeyWaiting() = 0;
  virtual uint8_t NextKey() = 0;
  virtual void Wait(int ms) = 0;
  // Milliseconds since midnight.
  virtual int64_t TimeOfDayMs() = 0;
  // Where the clock stands, without the effects of a read by the game.
  virtual int64_t PeekClockMs() = 0;
  // A replay tells where the game's clock stands: milliseconds since the
  // midnight before the replayed game began. The headless backend makes it its
  // clock; the window holds the game until the moment is due.
  virtual void ReplayClock(int64_t gameMs) = 0;

  // Drawing work done, in microseconds of the pace the game was made for.
  // The SDL backend presents and sleeps when this runs ahead of the wall clock.
  virtual void Pace(int64_t microseconds) = 0;

  virtual void Tone(uint16_t hz) = 0;
  virtual void ToneOff() = 0;

  virtual void Run(const std::string& program, const std::vector<std::string>& args) = 0;

  virtual void ConsoleClear() = 0;
  virtual void ConsoleLine(std::string_view text) = 0;
  [[noreturn]] virtual void Exit(int code) = 0;

 protected:
  // The PC's key buffer, read through this backend's Look and BlockForKey.
  bool KeyBufferWaiting();
  uint8_t KeyBufferNext();
};

// A machine under the game: its keys come through the PC's key buffer, its
// clock is not moved by a look, and a replay's clock is none of its business
// unless it says otherwise.
class MachineBackend : public Backend {
 public:
  bool KeyWaiting() override { return KeyBufferWaiting(); }
  uint8_t NextKey() override { return KeyBufferNext(); }
  int64_t PeekClockMs() override { return TimeOfDayMs(); }
  void ReplayClock(int64_t) override {}
};

// A decorator's base: every service goes on to the backend inside, so a
// decorator overrides only what it changes. Backend's services are all pure,
// so a new one cannot be left out here.
class ForwardingBackend : public Backend {
 public:
  explicit ForwardingBackend(Backend& inner) : inner_(inner) {}

  bool OpenDisplay() override { return inner_.OpenDisplay(); }
  void ShowText() override { inner_.ShowText(); }
  void Look() override { inner_.Look(); }
  void BlockForKey() override { inner_.BlockForKey(); }
  bool KeyWaiting() override { return inner_.KeyWaiting(); }
  uint8_t NextKey() override { return inner_.NextKey(); }
  void Wait(int ms) override { inner_.Wait(ms); }
  int64_t TimeOfDayMs() override { return inner_.TimeOfDayMs(); }
  int64_t PeekClockMs() override { return inner_.PeekClockMs(); }
  void ReplayClock(int64_t gameMs) override { inner_.ReplayClock(gameMs); }
  void Pace(int64_t microseconds) override { inner_.Pace(microseconds); }
  void Tone(uint16_t hz) override { inner_.Tone(hz); }
  void ToneOff() override { inner_.ToneOff(); }
  void Run(const std::string& program, const std::vector<std::string>& args) override {
    inner_.Run(program, args);
  }
  void ConsoleClear() override { inner_.ConsoleClear(); }
  void ConsoleLine(std::string_view text) override { inner_.ConsoleLine(text); }
  [[noreturn]] void Exit(int code) override {
    inner_.Exit(code);
    // Backends end the program in Exit; this only tells the compiler.
    std::exit(code);
  }

 protected:
  Backend& inner_;
};

// A machine with no display, keyboard, clock or speaker of its own: every
// service does nothing, the clock stands at noon, console lines go to
// standard output. Stands in when no backend is installed, and is the base of
// the small backends of tests, benchmarks and tools, which change only what
// they need.
class QuietBackend : public MachineBackend {
 public:
  bool OpenDisplay() override { return true; }
  void ShowText() override {}
  void Look() override {}
  // Nothing can ever type the key: the program ends with NoKeyboard.
  void BlockForKey() override;
  void Wait(int) override {}
  int64_t TimeOfDayMs() override { return 12 * 3600 * 1000; }
  void Pace(int64_t) override {}
  void Tone(uint16_t) override {}
  void ToneOff() override {}
  void Run(const std::string&, const std::vector<std::string>&) override {}
  void ConsoleClear() override {}
  void ConsoleLine(std::string_view text) override;
  [[noreturn]] void Exit(int code) override;
};

void InstallBackend(Backend* backend);
Backend& CurrentBackend();

// A keystroke arriving from the keyboard: ch 0 marks a key without a
// character, given to the game as 0 and then scan. The buffer holds 15
// keystrokes, as on the PC; more are dropped.
void PushKey(uint8_t ch, uint8_t scan);

// Where keystrokes from the keyboard go before the buffer. None is set
// normally; a game taking keys from two keyboards (over the network) sets one
// that decides which count and buffers those with BufferKey.
class KeyRoute {
 public:
  virtual ~KeyRoute() = default;
  virtual void Route(uint8_t ch, uint8_t scan) = 0;
};
void SetKeyRoute(KeyRoute* route);
// Into the buffer, past any route.
void BufferKey(uint8_t ch, uint8_t scan);

void ClearKeyBuffer();
int BufferedKeys();

// What the surface needs of the backend, safe to call with none installed
// (tests that draw without a backend): whether a display can be opened, and
// the drawing work to pace.
bool DisplayAvailable();
void PaceDrawing(int64_t microseconds);
// A palette change waits for the display's retrace. Changes made one after
// another, with no drawing, wait or look at the keyboard or clock between
// them, take effect together at that one retrace: only the first waits.
void PacePaletteChange();
