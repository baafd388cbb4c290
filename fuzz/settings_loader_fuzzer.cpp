// Any bytes as flarnox3.dat: LoadSettings ends in a table or in the error
// stop 106 with its message, never in a crash. A table it reads is saved and
// read back unchanged, and rows past the ones read are left alone.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/settings_table.h"
#include "fuzz_backend.h"
#include "settings/settings_file.h"

namespace {

const std::string Untouched = "untouched row";
constexpr int16_t UntouchedNumber = 12345;

// A copy of the whole table, unread rows included, so that one == compares everything.
struct Table {
  int16_t count;
  std::array<std::string, MaxSettings + 1> name;
  std::array<int16_t, MaxSettings + 1> min, max, value;
  bool operator==(const Table&) const = default;
};

Table CurrentTable() {
  return {SettingCount, SettingName, SettingMin, SettingMax, SettingValue};
}

// Marks rows 0 to MaxSettings, so that a write past the loaded count shows up. CheckTable refuses
// the count of -1, so a load that never sets it is caught.
void MarkEveryRow() {
  for (int k = 0; k <= MaxSettings; ++k) {
    SettingName[k] = Untouched;
    SettingMin[k] = SettingMax[k] = SettingValue[k] = UntouchedNumber;
  }
  SettingCount = -1;
}

void CheckTable() {
  if (SettingCount < 0 || SettingCount > MaxSettings) Fault("row count out of the table");
  for (int k = 1; k <= SettingCount; ++k) {
    const std::string& label = SettingName[k];
    if (label.size() > SettingLabelLength) Fault("label longer than 20 characters");
    // 0x1A is the DOS end-of-file character, refused here along with the line ends.
    if (label.find_first_of("\r\n\x1A") != std::string::npos) Fault("line end inside a label");
  }
  // With a count of 3, rows 4 to MaxSettings must still carry all four marks.
  for (int k = SettingCount + 1; k <= MaxSettings; ++k) {
    if (SettingName[k] != Untouched || SettingMin[k] != UntouchedNumber ||
        SettingMax[k] != UntouchedNumber || SettingValue[k] != UntouchedNumber) {
      Fault("a row past the last one read was changed");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratchDirectory scratch;
  FuzzBackend machine;
  WriteWholeFile("flarnox3.dat", data, size);
  MarkEveryRow();
  try {
    LoadSettings();
  } catch (const FuzzBackend::Stopped& stop) {
    if (stop.code != 106) Fault("error stop other than 106 on a readable file");
    ExpectErrorStopLine(machine.lastLine, stop.code);
    // A refused file ends the run before CheckTable, since the load may have stopped partway
    // through the table.
    return 0;
  }
  CheckTable();

  const Table loaded = CurrentTable();
  try {
    SaveSettings();
    LoadSettings();
  } catch (const FuzzBackend::Stopped&) {
    // This table came from the loader itself, so even stop 106 is a fault here.
    Fault("a saved table did not load again");
  }
  if (CurrentTable() != loaded) Fault("a saved table read back differently");
  return 0;
}
