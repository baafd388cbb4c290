#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/pacing/clock.h"
#include "platform/sound/sound_clip.h"
#include "platform/surface/frame.h"
#include "platform/web/key_names.h"
#include "platform/web/settings_store.h"

// The page's side (flarnox_page.js): every call into it goes through here.
// clang-format off
EM_JS(void, PageShow, (const uint32_t* picture, int width, int height), {
  Module.flarnoxPage.show(picture, width, height);
});
EM_JS(void, PageBlank, (), { Module.flarnoxPage.blank(); });
EM_JS(void, PageText, (const char* text), { Module.flarnoxPage.text(UTF8ToString(text)); });
EM_JS(void, PageClearText, (), { Module.flarnoxPage.clearText(); });
// A page cannot end: the game stops there for good, and the page says so.
EM_ASYNC_JS(void, PageEnd, (int code), {
  Module.flarnoxPage.ended(code);
  await new Promise(() => {});
});
EM_JS(void, PageFullscreen, (), { Module.flarnoxPage.toggleFullscreen(); });
EM_JS(void, PageKeyWait, (), { Module.flarnoxPage.keyWait(); });
EM_JS(void, PageWake, (), { Module.flarnoxPage.wake(); });
EM_JS(void, PagePlugSpeaker, (), { Module.flarnoxPage.plugSpeaker(); });
EM_ASYNC_JS(void, PageRest, (int ms), { await Module.flarnoxPage.rest(ms); });
EM_ASYNC_JS(void, PagePlayClip, (const uint8_t* samples, int count, int rate), {
  await Module.flarnoxPage.playClip(HEAPU8.subarray(samples, samples + count), rate);
});
// clang-format on

namespace {

WebBackend* page = nullptr;

// A little under a 60 Hz frame, so that presenting after every frame of
// paced drawing is not held back to every other one.
constexpr int64_t PresentIntervalUs = 15'000;
constexpr int64_t LongestSleepUs = 10'000;
// The browser gets its turn at least this often, whatever the game does.
constexpr int64_t LongestRunUs = 100'000;
// A key ends the wait at once; the long rest costs the page nothing.
constexpr int KeyWaitRestMs = 1000;
constexpr int64_t DayMs = 24 * 3600 * 1000;

bool IsLetter(KeyId key) {
  return key >= CharacterKey('a') && key <= CharacterKey('z');
}

// Keys the game takes are the game's while the canvas has focus (no scrolling
// on arrows or Space, no going back on Backspace); the browser's own Ctrl
// shortcuts and anything with the system key stay the browser's.
EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
  if (event->metaKey) return EM_FALSE;
  if (IsFullscreenToggle(event->code, event->altKey)) {
    if (!event->repeat) PageFullscreen();
    return EM_TRUE;
  }
  const KeyId id = KeyIdForCode(event->code, event->key);
  const KeyModifiers modifiers =
      ModifiersOfEvent(id, event->key, event->shiftKey, event->ctrlKey, event->altKey);
  const auto key = PcKeyFor(id, modifiers);
  if (!key) return EM_FALSE;
  PushKey(key->ch, key->scan);
  PageWake();
  return modifiers.ctrl && IsLetter(id) ? EM_FALSE : EM_TRUE;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void flarnox_start_speaker(int sampleRate) {
  if (page) page->StartSpeaker(sampleRate);
}

EMSCRIPTEN_KEEPALIVE const float* flarnox_render_speaker(int count, double nowUs) {
  return page ? page->RenderSpeaker(count, static_cast<int64_t>(nowUs)) : nullptr;
}

EMSCRIPTEN_KEEPALIVE double flarnox_wall_micros() {
  return static_cast<double>(WallMicros());
}

// The game clock of the pacing, for measuring how closely the page keeps it.
EMSCRIPTEN_KEEPALIVE double flarnox_game_micros() {
  return page ? static_cast<double>(page->GameMicros()) : 0;
}
}

WebBackend::WebBackend(std::optional<int64_t> pinnedStartMs)
    : pinnedMs_(pinnedStartMs),
      shownPixels_(std::make_unique<decltype(Surface::pixel)>()),
      picture_(static_cast<size_t>(ScreenWidth) * ScreenHeight) {}

void WebBackend::Start() {
  page = this;
  emscripten_set_keydown_callback("#screen", this, EM_TRUE, OnKeyDown);
}

void WebBackend::ShowText() {
  ToneOff();
  PageBlank();
  shownOnce_ = false;
}

void WebBackend::Look() {
  Poll();
}

void WebBackend::BlockForKey() {
  idle_.Reset();
  KeepSettings();
  PresentChanges(true);
  PageKeyWait();
  while (BufferedKeys() == 0) {
    Rest(KeyWaitRestMs);
    PresentChanges(true);
  }
}

void WebBackend::Wait(int ms) {
  if (pinnedMs_) *pinnedMs_ += ms;
  pacer_.Advance(int64_t{ms} * 1000, WallMicros());
  DrawingDone();
  SleepUntilCaughtUp();
}

int64_t WebBackend::TimeOfDayMs() {
  Poll();
  if (!pinnedMs_) return LocalTimeOfDayMs();
  // The headless runner's clock: 1 ms passes at every read.
  *pinnedMs_ += 1;
  return *pinnedMs_ % DayMs;
}

void WebBackend::Pace(int64_t microseconds) {
  DrawingDone();
  if (pacer_.Advance(microseconds, WallMicros())) {
    SleepUntilCaughtUp();
  } else {
    YieldIfLong();
  }
}

void WebBackend::Tone(uint16_t hz) {
  if (!synth_) return;
  synth_->Change(pacer_.Now(WallMicros()), hz);
  PagePlugSpeaker();
}

void WebBackend::ToneOff() {
  if (synth_) synth_->Change(pacer_.Now(WallMicros()), 0);
}

void WebBackend::Run(const std::string& program, const std::vector<std::string>& args) {
  ToneOff();
  PresentChanges(true);
  // No program can be launched from a page; the clip player is played here.
  if (program != ClipPlayerProgram) return;
  const auto request = ParseClipArguments(args);
  if (!request) return;
  const auto samples = ReadClip(request->clipFile);
  if (!samples) return;
  PagePlayClip(samples->data(), static_cast<int>(samples->size()), request->rate);
  lastYieldUs_ = WallMicros();
}

void WebBackend::ConsoleClear() {
  PageClearText();
}

void WebBackend::ConsoleLine(std::string_view text) {
  PageText(std::string(text).c_str());
}

void WebBackend::Exit(int code) {
  ToneOff();
  PresentChanges(true);
  KeepSettings();
  PageEnd(code);
  // PageEnd never comes back.
  std::abort();
}

void WebBackend::StartSpeaker(int sampleRate) {
  if (!synth_) synth_ = std::make_unique<SpeakerSynth>(sampleRate);
}

const float* WebBackend::RenderSpeaker(int count, int64_t nowUs) {
  if (!synth_ || count <= 0) return nullptr;
  samples_.resize(static_cast<size_t>(count));
  levels_.resize(static_cast<size_t>(count));
  synth_->Render(samples_.data(), count, nowUs);
  for (size_t i = 0; i < samples_.size(); ++i) levels_[i] = samples_[i] / 32768.0f;
  return levels_.data();
}

void WebBackend::PresentChanges(bool urgent) {
  const int64_t now = WallMicros();
  if (!urgent && now - lastPresentUs_ < PresentIntervalUs) return;
  if (!drawn_ && shownOnce_) return;
  drawn_ = false;
  std::array<Levels, 16> levels;
  for (int entry = 0; entry < 16; ++entry) levels[static_cast<size_t>(entry)] = EntryLevels(entry);
  const bool same = shownOnce_ && *shownPixels_ == Screen.pixel &&
                    std::memcmp(&levels, &shownLevels_, sizeof levels) == 0;
  if (same) return;
  *shownPixels_ = Screen.pixel;
  shownLevels_ = levels;
  shownOnce_ = true;
  // The canvas takes bytes red, green, blue, alpha.
  std::array<uint32_t, 16> rgba;
  const std::array<Rgb, 16> palette = FramePalette(Screen);
  for (size_t entry = 0; entry < rgba.size(); ++entry) {
    rgba[entry] = 0xFF000000u | uint32_t{palette[entry].blue} << 16 |
                  uint32_t{palette[entry].green} << 8 | palette[entry].red;
  }
  uint32_t* out = picture_.data();
  for (const auto& row : Screen.pixel) {
    for (const uint8_t colour : row) *out++ = rgba[colour & 15];
  }
  PageShow(picture_.data(), ScreenWidth, ScreenHeight);
  lastPresentUs_ = now;
}

void WebBackend::Poll() {
  if (!idle_.Look()) return;
  const int restMs = idle_.RestMs(WallMicros());
  if (restMs == 0) {
    YieldIfLong();
    return;
  }
  PresentChanges(false);
  // A key event wakes the rest at once.
  Rest(restMs);
  idle_.Rested(WallMicros());
}

void WebBackend::YieldIfLong() {
  if (WallMicros() - lastYieldUs_ < LongestRunUs) return;
  PresentChanges(false);
  Rest(0);
}

void WebBackend::Rest(int ms) {
  PageRest(ms);
  lastYieldUs_ = WallMicros();
}

void WebBackend::DrawingDone() {
  drawn_ = true;
  idle_.Reset();
}

void WebBackend::SleepUntilCaughtUp() {
  for (;;) {
    PresentChanges(false);
    const int64_t ahead = pacer_.AheadOf(WallMicros());
    if (ahead <= 0) return;
    Rest(static_cast<int>((std::min(ahead, LongestSleepUs) + 999) / 1000));
  }
}
