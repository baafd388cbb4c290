/*
 * Carries the settings file between the game's directory and the browser's storage.
 * PrepareGameDirectory has to run first: it leaves in kept the bytes the game starts with, and
 * KeepSettings compares the game's file with them to decide whether to save.
 */
#include "platform/web/settings_store.h"

#include <emscripten.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/game_file.h"

namespace {

const std::string SettingsFile = "/game/" + std::string(SettingsFileName);
const std::string SavedFile = "/saved/" + std::string(SettingsFileName);

// What the storage holds, as last read or written.
std::optional<std::string> kept;

std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file.flush());
}

}  // namespace

// clang-format off
EM_ASYNC_JS(void, LoadStorage, (), { await Module.flarnoxPage.loadStorage(); });
EM_JS(void, SaveStorage, (), { Module.flarnoxPage.saveStorage(); });
// clang-format on

void PrepareGameDirectory() {
  LoadStorage();
  kept = ReadWhole(SavedFile);
  if (kept) {
    WriteWhole(SettingsFile, *kept);
  } else {
    // With no saved copy the file already there is the baseline, so untouched defaults are not
    // stored.
    kept = ReadWhole(SettingsFile);
  }
}

void KeepSettings() {
  const auto written = ReadWhole(SettingsFile);
  if (!written || written == kept) return;
  // kept moves on only after the copy is written, so a failed write is tried again at the next
  // call.
  if (!WriteWhole(SavedFile, *written)) return;
  kept = written;
  SaveStorage();
}
