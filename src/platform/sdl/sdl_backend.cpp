#include "platform/sdl/sdl_backend.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/exit_codes.h"
#include "platform/pacing/clock.h"
#include "platform/sdl/keys.h"
#include "platform/sdl/launch.h"
#include "platform/signals/stop_signals.h"
#include "platform/surface/surface.h"

namespace {

// A little under a 60 Hz frame, so that presenting after every frame of
// paced drawing is not held back to every other one.
constexpr int64_t PresentIntervalUs = 15'000;
// Drawing reaches the surface through calls that report their cost, so the
// pixels are compared only after drawing; this catches the rest.
constexpr int64_t UndrawnCompareIntervalUs = 250'000;
constexpr int64_t PumpIntervalUs = 1'000;
constexpr Uint32 KeyWaitTimeoutMs = 250;
constexpr Uint32 ProgramPollMs = 10;
constexpr int64_t LongestSleepUs = 10'000;

// The program Run waits for. Closing the window or a signal while it runs
// ends it with the game, and so does any other end of the program: the X
// library ends it when the display goes.
std::optional<pid_t> runningProgram;

void EndRunningProgram() {
  if (!runningProgram) return;
  EndProgramGroup(*runningProgram);
  runningProgram.reset();
}

// SDL falls back to drivers that show nothing when there is no display; only
// a user who asks for one by name gets it.
bool ShowsNothing(std::string_view name) {
  return name == "offscreen" || name == "dummy" || name == "evdev";
}

// The Wayland library complains on stderr when it has nowhere to look for a
// compositor; without a runtime directory or a socket path there is none.
bool WaylandCannotConnect() {
  const char* socket = SDL_getenv("WAYLAND_DISPLAY");
  if (socket && socket[0] == '/') return false;
  const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
  return !runtime || runtime[0] == '\0';
}

// The video drivers worth trying, in SDL's order.
std::string DriversToTry() {
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string_view name = SDL_GetVideoDriver(i);
    if (ShowsNothing(name) || (name == "wayland" && WaylandCannotConnect())) continue;
    if (!drivers.empty()) drivers += ',';
    drivers += name;
  }
  return drivers;
}

bool StartVideo() {
  // SDL would turn SIGINT and SIGTERM into a close of the window; the game
  // catches them itself, to end with the signal's code.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  if (!wanted || wanted[0] == '\0') {
    const std::string drivers = DriversToTry();
    if (drivers.empty()) {
      SDL_SetError("no video driver that shows a window");
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// What stands on stderr beside "Graphics Set Up Error.".
void TellNoWindow(const char* what) {
  std::fprintf(stderr, "flarnox: %s: %s; set DISPLAY or start it from the desktop\n", what,
               SDL_GetError());
}

// True when every pixel of the surface shows black.
bool ShowsBlack(const Surface& surface) {
  std::array<bool, 16> black{};
  for (int i = 0; i < 16; ++i) {
    const Levels l = EntryLevels(i);
    black[i] = l.red == 0 && l.green == 0 && l.blue == 0;
  }
  for (const auto& row : surface.pixel) {
    for (uint8_t colour : row) {
      if (!black[colour & 15]) return false;
    }
  }
  return true;
}

// Sleeps for the microseconds to a deadline on the monotonic clock, to the
// microsecond: whole milliseconds would come up to a millisecond late, and
// frames at uneven times.
void SleepMicros(int64_t microseconds) {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  const int64_t nanos = deadline.tv_nsec + microseconds * 1000;
  deadline.tv_sec += static_cast<time_t>(nanos / 1'000'000'000);
  deadline.tv_nsec = static_cast<long>(nanos % 1'000'000'000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

// With FLARNOX_TRACE_FRAMES set, every present goes to stderr with the wall
// clock's time, and "(black)" after a frame that shows nothing, so a script
// can time the start-up and the answer to a key.
void TraceFrame(const Surface& surface) {
  static const bool wanted = SDL_getenv("FLARNOX_TRACE_FRAMES") != nullptr;
  if (!wanted) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::fprintf(stderr, "flarnox: frame presented at %lld.%06ld s%s\n",
               static_cast<long long>(now.tv_sec), now.tv_nsec / 1000,
               ShowsBlack(surface) ? " (black)" : "");
}

}  // namespace

bool SdlBackend::VideoAvailable() {
  if (videoReady_) return true;
  if (!StartVideo()) {
    TellNoWindow("no display");
    return false;
  }
  videoReady_ = true;
  return true;
}

bool SdlBackend::OpenDisplay() {
  if (!display_) {
    if (!VideoAvailable()) return false;
    display_ = SdlDisplay::Create(settings_.scale, settings_.fullscreen);
    if (!display_) {
      TellNoWindow("no window");
      return false;
    }
    // Keys are read as keys; no input method may catch them.
    SDL_StopTextInput();
    speaker_.Open();
    if (!status_.empty()) display_->SetTitle(status_);
  }
  display_->Show();
  drawn_ = true;
  return true;
}

void SdlBackend::ShowText() {
  Sound(0);
  if (display_) display_->Hide();
}

void SdlBackend::Look() {
  Poll();
}

void SdlBackend::BlockForKey() {
  if (!display_) {
    std::fputs("flarnox: the game waits for a key but no window is open\n", stderr);
    Exit(NoKeyboard);
  }
  idle_.Reset();
  PumpEvents();
  PresentChanges(true);
  while (BufferedKeys() == 0) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, KeyWaitTimeoutMs)) Handle(event);
    PumpEvents();
    PresentChanges(true);
  }
}

void SdlBackend::SetReplayRate(double rate) {
  replayRate_ = std::max(rate, 0.01);
  // The new pace counts from the moment the game is at next.
  replayClockSet_ = false;
}

void SdlBackend::SetReplayPaused(bool paused) {
  replayPaused_ = paused;
}

void SdlBackend::SetReplayFlatOut(bool flatOut) {
  if (flatOut && !replayFlatOut_) ToneOff();
  if (!flatOut && replayFlatOut_) {
    replayClockSet_ = false;
    PresentChanges(true);
  }
  replayFlatOut_ = flatOut;
}

void SdlBackend::SetStatus(const std::string& status) {
  status_ = status;
  if (display_) display_->SetTitle(status_);
}

void SdlBackend::HoldWhilePaused() {
  if (!replayPaused_ || replayFlatOut_) return;
  PresentChanges(true);
  while (replayPaused_ && !replayFlatOut_) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, KeyWaitTimeoutMs)) Handle(event);
    PumpEvents();
    PresentChanges(false);
  }
  replayClockSet_ = false;
}

// The game's own time in microseconds of the wall clock at the replay's rate.
static int64_t AtRate(int64_t microseconds, double rate) {
  return rate > 0 ? static_cast<int64_t>(static_cast<double>(microseconds) / rate) : microseconds;
}

void SdlBackend::Wait(int ms) {
  if (replayFlatOut_) return;
  HoldWhilePaused();
  pacer_.Advance(AtRate(int64_t{ms} * 1000, replayRate_), WallMicros());
  DrawingDone();
  SleepUntilCaughtUp();
}

int64_t SdlBackend::TimeOfDayMs() {
  Poll();
  return LocalTimeOfDayMs();
}

int64_t SdlBackend::PeekClockMs() {
  return LocalTimeOfDayMs();
}

void SdlBackend::ReplayClock(int64_t gameMs) {
  if (live_) return;
  if (replayFlatOut_) {
    PumpNowAndThen();
    return;
  }
  HoldWhilePaused();
  if (!replayClockSet_) {
    replayClockSet_ = true;
    replayStartMs_ = gameMs;
    replayStartUs_ = WallMicros();
    return;
  }
  const int64_t dueUs = replayStartUs_ + AtRate((gameMs - replayStartMs_) * 1000, replayRate_);
  for (;;) {
    PumpEvents();
    PresentChanges(false);
    const int64_t now = WallMicros();
    if (dueUs <= now) return;
    SleepMicros(std::min(dueUs - now, NextLookUs(now)));
  }
}

void SdlBackend::Pace(int64_t microseconds) {
  DrawingDone();
  if (replayFlatOut_) return;
  if (pacer_.Advance(AtRate(microseconds, replayRate_), WallMicros())) {
    SleepUntilCaughtUp();
  }
}

void SdlBackend::Tone(uint16_t hz) {
  if (replayFlatOut_) return;
  speaker_.Change(pacer_.Now(WallMicros()), hz);
}

void SdlBackend::ToneOff() {
  speaker_.Change(pacer_.Now(WallMicros()), 0);
}

void SdlBackend::Run(const std::string& program, const std::vector<std::string>& args) {
  // A seek plays no clip: it is silent, and a clip would hold it up.
  if (replayFlatOut_) return;
  ToneOff();
  speaker_.Close();
  PresentChanges(true);
  [[maybe_unused]] static const bool endedAtExit = std::atexit(EndRunningProgram) == 0;
  runningProgram = StartProgram(ProgramPath(program), args);
  if (runningProgram) {
    while (!ProgramEnded(*runningProgram)) {
      PumpEvents();
      PresentChanges(false);
      SDL_Delay(ProgramPollMs);
    }
  }
  runningProgram.reset();
  speaker_.Open();
}

std::string SdlBackend::ProgramPath(const std::string& program) const {
  // The game directory's own copy comes first, as the game had it; an
  // installed game's directory has none and uses the installed one.
  const std::string here = "./" + program;
  if (settings_.programDir.empty() || access(here.c_str(), F_OK) == 0) return here;
  return settings_.programDir + "/" + program;
}

void SdlBackend::ConsoleClear() {
  if (isatty(STDOUT_FILENO)) std::fputs("\x1b[H\x1b[2J", stdout);
  std::fflush(stdout);
}

void SdlBackend::ConsoleLine(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void SdlBackend::Exit(int code) {
  EndRunningProgram();
  Shutdown();
  std::fflush(stdout);
  std::exit(code);
}

void SdlBackend::Handle(const SDL_Event& event) {
  // Through the installed backend, so that a recording ends here too.
  if (event.type == SDL_QUIT) CurrentBackend().Exit(0);
  switch (event.type) {
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      if (IsFullscreenToggle(key.sym, key.mod)) {
        if (event.key.repeat == 0 && display_) display_->ToggleFullscreen();
      } else if (replayRate_ > 0) {
        const auto pcKey = TranslateKey(key.sym, key.mod);
        if (replayKeys_ && pcKey) {
          replayKeys_->ReplayKey(pcKey->ch, pcKey->scan);
        } else if (key.sym == SDLK_ESCAPE) {
          Exit(0);
        }
      } else if (const auto pcKey = TranslateKey(key.sym, key.mod)) {
        PushKey(pcKey->ch, pcKey->scan);
      }
      break;
    }
    case SDL_WINDOWEVENT:
      if (display_) display_->Invalidate();
      break;
    default:
      break;
  }
}

void SdlBackend::PumpEvents() {
  EndOnStopSignal();
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
  lastPumpUs_ = WallMicros();
}

void SdlBackend::PresentChanges(bool urgent) {
  if (!display_ || replayFlatOut_) return;
  const int64_t now = WallMicros();
  if (!urgent && now - lastPresentUs_ < PresentIntervalUs) return;
  const bool mayDiffer =
      drawn_ || display_->Stale() || now - lastCompareUs_ >= UndrawnCompareIntervalUs;
  if (!mayDiffer) return;
  lastCompareUs_ = now;
  drawn_ = false;
  if (!display_->Present(Screen)) return;
  lastPresentUs_ = now;
  TraceFrame(Screen);
}

void SdlBackend::PumpNowAndThen() {
  // A seek plays flat out: the window is looked at now and then, so that Esc
  // still ends a long one.
  if (WallMicros() - lastPumpUs_ >= PumpIntervalUs) PumpEvents();
}

void SdlBackend::Poll() {
  if (replayFlatOut_) {
    PumpNowAndThen();
    return;
  }
  if (!idle_.Look()) return;
  const int64_t now = WallMicros();
  if (now - lastPumpUs_ >= PumpIntervalUs) {
    PumpEvents();
    PresentChanges(false);
  }
  const int restMs = idle_.RestMs(now);
  if (restMs == 0) return;
  // A key ends the rest at once.
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, restMs)) Handle(event);
  idle_.Rested(WallMicros());
}

void SdlBackend::Sound(uint16_t hz) {
  // The turn timer switches the silent speaker off at every poll.
  if (hz == speakerHz_) return;
  speakerHz_ = hz;
  speaker_.Change(pacer_.Now(WallMicros()), hz);
}

void SdlBackend::DrawingDone() {
  drawn_ = true;
  idle_.Reset();
}

void SdlBackend::SleepUntilCaughtUp() {
  for (;;) {
    PumpEvents();
    PresentChanges(false);
    const int64_t now = WallMicros();
    const int64_t ahead = pacer_.AheadOf(now);
    if (ahead <= 0) return;
    SleepMicros(std::min(ahead, NextLookUs(now)));
  }
}

int64_t SdlBackend::NextLookUs(int64_t now) const {
  const int64_t presentDue = lastPresentUs_ + PresentIntervalUs - now;
  // Drawing waits to be shown: wake when its frame is due, so that frames
  // come at a steady pace.
  if (drawn_ && presentDue > 0) return std::min(presentDue, LongestSleepUs);
  return LongestSleepUs;
}

void SdlBackend::Shutdown() {
  speaker_.Close();
  display_.reset();
  if (SDL_WasInit(0) != 0) SDL_Quit();
  videoReady_ = false;
}
