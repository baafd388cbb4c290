#include "settings/settings_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "core/game_file.h"
#include "core/helpers.h"
#include "core/settings_table.h"
#include "platform/console.h"
#include "settings/settings_reader.h"

namespace {

constexpr const char* SettingsFileName = "flarnox3.dat";
// The new table is written beside the old file and renamed over it only when
// it is whole, so a failed save never leaves a cut-off settings file.
constexpr const char* NewSettingsFileName = "flarnox3.dat.new";

constexpr uint32_t OpenForReadAt = 0x0002'0E12;
constexpr uint32_t CloseAfterReadAt = 0x0002'0EC4;
constexpr uint32_t CreateAt = 0x0002'1031;
constexpr uint32_t WriteLabelAt = 0x0002'10A7;
constexpr uint32_t WriteNumbersAt = 0x0002'1122;
constexpr uint32_t CloseAfterWriteAt = 0x0002'117E;
constexpr uint32_t ReplaceAt = 0x0002'11B0;

// Ends the program with the error stop after removing the half-written file.
[[noreturn]] void StopSaving(int code, uint32_t location) {
  std::remove(NewSettingsFileName);
  ErrorStop(code, location);
}

void WriteLine(std::FILE* file, const std::string& text, uint32_t location) {
  const std::string line = text + "\r\n";
  if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) {
    StopSaving(DiskWriteError, location);
  }
}

}  // namespace

void LoadSettings() {
  File file(std::fopen(SettingsFileName, "rb"));
  if (!file) ErrorStop(OpenErrorCode(errno, FileNotFound), OpenForReadAt);
  SettingsReader reader(file.get());
  SettingCount = 0;
  // Rows past the table's last are left unread.
  while (!reader.AtEnd() && SettingCount < MaxSettings) {
    const int k = ++SettingCount;
    SettingName[k] = reader.ReadLabel(SettingLabelLength);
    reader.SkipLine();
    SettingMin[k] = reader.ReadNumber();
    SettingMax[k] = reader.ReadNumber();
    SettingValue[k] = reader.ReadNumber();
    reader.SkipLine();
  }
  if (std::fclose(file.release()) != 0) ErrorStop(ReadPastEnd, CloseAfterReadAt);
}

void SaveSettings() {
  File file(std::fopen(NewSettingsFileName, "wb"));
  if (!file) ErrorStop(OpenErrorCode(errno, DiskWriteError), CreateAt);
  for (int k = 1; k <= SettingCount && k <= MaxSettings; ++k) {
    WriteLine(file.get(), SettingName[k], WriteLabelAt);
    WriteLine(file.get(),
              IntToText(SettingMin[k]) + " " + IntToText(SettingMax[k]) + " " +
                  IntToText(SettingValue[k]),
              WriteNumbersAt);
  }
  const bool flushed = std::fflush(file.get()) == 0 && fsync(fileno(file.get())) == 0;
  const bool closed = std::fclose(file.release()) == 0;
  if (!flushed || !closed) StopSaving(DiskWriteError, CloseAfterWriteAt);
  if (std::rename(NewSettingsFileName, SettingsFileName) != 0) {
    StopSaving(OpenErrorCode(errno, DiskWriteError), ReplaceAt);
  }
}
