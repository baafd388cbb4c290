#include <algorithm>
#include <string>

#include "core/helpers.h"
#include "core/settings_table.h"
#include "platform/surface/surface.h"
#include "settings/title_screen.h"

namespace {

int RowY(int row) {
  return 8 * (row + 7);
}

// A 16-bit sum, as the game's: the range -32768..-32767 counts as on/off too.
// As the game did: the sum is 16 bits, so the range -32768 to -32767 is on/off.
bool IsOnOffRow(int row) {
  return Wrap16(SettingMin[row] + SettingMax[row]) == 1;
}

bool IsPlayerRow(int row) {
  return row == Player1Kind || row == Player2Kind;
}

std::string PlayerKindText(int16_t kind) {
  return kind == 0 ? "You" : "RT" + IntToText(kind);
}

// The label and its colon padded with spaces, cut to the 20 characters that
// end where the value begins.
std::string LabelField(const std::string& label) {
  return (label + ":" + std::string(31, ' ')).substr(0, SettingLabelLength);
}

}  // namespace

void ShowSettingValue(int16_t row, int colour) {
  if (row < 1 || row > MaxSettings) return;
  const int y = RowY(row);
  const int16_t value = SettingValue[row];
  SetColour(colour);
  SetTextPos(200, y);
  std::string range;
  if (IsOnOffRow(row)) {
    TextHere(value == 1 ? "Yes" : "No ");
    range = "(No, Yes)";
  } else if (IsPlayerRow(row)) {
    TextHere(PlayerKindText(value));
    range = "(You-RT" + IntToText(SettingMax[row]) + ")";
  } else {
    TextHere(IntToText(value) + "  ");
    range = "(" + IntToText(SettingMin[row]) + "-" + IntToText(SettingMax[row]) + ")";
  }
  SetColour(3);
  TextAt(264, y, range);
}

void DrawSettingsList() {
  SetFill(1, 6);
  FillRect(20, 45, 350, 330);
  SetFill(1, 5);
  FillRect(30, 50, 350, 330);
  const int rows = std::clamp<int>(SettingCount, 0, MaxSettings);
  for (int k = 1; k <= rows; ++k) {
    SetTextPos(8, RowY(k));
    SetColour(15);
    TextHere("    ");
    TextHere(LabelField(SettingName[k]));
    ShowSettingValue(static_cast<int16_t>(k), 7);
  }
}
