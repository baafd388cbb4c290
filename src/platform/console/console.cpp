#include "platform/console/console.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console/backend.h"
#include "platform/console/exit_codes.h"
#include "platform/pacing/pace_costs.h"

namespace {

QuietBackend quietBackend;
Backend* installed = &quietBackend;

// The PC's keyboard buffer: 15 keystrokes of a character and a scan code.
struct Keystroke {
  uint8_t ch = 0, scan = 0;
};
constexpr int KeyBufferSize = 15;
std::array<Keystroke, KeyBufferSize> keyBuffer;
int keyHead = 0;
int keyCount = 0;
// The scan code still owed after a 0 was handed out for a key without a character.
bool scanPending = false;
uint8_t pendingScan = 0;
KeyRoute* keyRoute = nullptr;

// The game's one random generator: a 32-bit linear congruential generator
// (multiplier 134775813, increment 1); RandomBelow(n) takes the high 32 bits
// of seed * n, so every value of 0..n-1 is reached evenly.
uint32_t randomSeed = 0;

// A palette change has waited for the retrace, and nothing has happened since
// that would let the retrace pass: the next change takes effect with it.
bool retraceAwaited = false;

// The game did something that takes time or looks at the machine.
void TimePasses() {
  retraceAwaited = false;
}

}  // namespace

void QuietBackend::BlockForKey() {
  std::fputs("flarnox: the game waits for a key but no keyboard is installed\n", stderr);
  std::exit(NoKeyboard);
}

void QuietBackend::ConsoleLine(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

void QuietBackend::Exit(int code) {
  std::fflush(stdout);
  std::exit(code);
}

void InstallBackend(Backend* backend) {
  installed = backend ? backend : &quietBackend;
}
Backend& CurrentBackend() {
  return *installed;
}

bool DisplayAvailable() {
  return installed->OpenDisplay();
}
void PaceDrawing(int64_t microseconds) {
  TimePasses();
  installed->Pace(microseconds);
}

void PacePaletteChange() {
  if (retraceAwaited) return;
  installed->Pace(PaletteCost.For(0));
  retraceAwaited = true;
}

void SetKeyRoute(KeyRoute* route) {
  keyRoute = route;
}

void PushKey(uint8_t ch, uint8_t scan) {
  if (keyRoute) {
    keyRoute->Route(ch, scan);
  } else {
    BufferKey(ch, scan);
  }
}

void BufferKey(uint8_t ch, uint8_t scan) {
  if (keyCount == KeyBufferSize) return;
  keyBuffer[(keyHead + keyCount) % KeyBufferSize] = {ch, scan};
  ++keyCount;
}

void ClearKeyBuffer() {
  keyHead = 0;
  keyCount = 0;
  scanPending = false;
}

int BufferedKeys() {
  return keyCount + (scanPending ? 1 : 0);
}

bool Backend::KeyBufferWaiting() {
  if (scanPending) return true;
  Look();
  return keyCount > 0;
}

uint8_t Backend::KeyBufferNext() {
  if (scanPending) {
    scanPending = false;
    return pendingScan;
  }
  while (keyCount == 0) BlockForKey();
  const Keystroke key = keyBuffer[keyHead];
  keyHead = (keyHead + 1) % KeyBufferSize;
  --keyCount;
  if (key.ch == 0) {
    scanPending = true;
    pendingScan = key.scan;
  }
  return key.ch;
}

bool KeyWaiting() {
  TimePasses();
  return installed->KeyWaiting();
}

uint8_t NextKey() {
  TimePasses();
  return installed->NextKey();
}

void WaitMs(int ms) {
  TimePasses();
  if (ms > 0) installed->Wait(ms);
}

int ClockSeconds() {
  TimePasses();
  return static_cast<int>((installed->TimeOfDayMs() / 1000) % 60);
}

void SeedRandom() {
  randomSeed = static_cast<uint32_t>(installed->TimeOfDayMs() / 10);
}

int RandomBelow(int n) {
  if (n <= 0) return 0;
  randomSeed = randomSeed * 134775813u + 1u;
  return static_cast<int>((static_cast<uint64_t>(randomSeed) * static_cast<uint32_t>(n)) >> 32);
}

void SpeakerTone(int hz) {
  const auto frequency = static_cast<uint16_t>(hz);
  if (frequency <= 18) return;
  installed->Tone(frequency);
}

void SpeakerOff() {
  installed->ToneOff();
}

void RunProgram(std::string_view program, std::string_view commandLine) {
  TimePasses();
  std::vector<std::string> args;
  size_t start = 0;
  while (start <= commandLine.size()) {
    size_t end = commandLine.find(' ', start);
    if (end == std::string_view::npos) end = commandLine.size();
    if (end > start) args.emplace_back(commandLine.substr(start, end - start));
    start = end + 1;
  }
  installed->Run(std::string(program), args);
}

void ConsoleClear() {
  installed->ConsoleClear();
}
void ConsoleLine(std::string_view text) {
  installed->ConsoleLine(text);
}
// Backends end the program in Exit; the exit after it only tells the compiler.
void EndProgram(int code) {
  installed->Exit(code);
  std::exit(code);
}

uint8_t UpperCase(uint8_t ch) {
  return (ch >= 'a' && ch <= 'z') ? static_cast<uint8_t>(ch - 'a' + 'A') : ch;
}

void ErrorStop(int code, uint32_t location) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %d at %04X:%04X.", code,
                static_cast<unsigned>(location >> 16), static_cast<unsigned>(location & 0xFFFF));
  installed->ConsoleLine(text);
  EndProgram(code);
}
