#include "settings/title_screen.h"

#include <algorithm>
#include <string>

#include "core/credits.h"
#include "core/game_state.h"
#include "core/settings_table.h"
#include "platform/console/console.h"
#include "platform/surface/surface.h"
#include "settings/settings_file.h"
#include "sound/sound.h"

int16_t SelectedRow = 1;
int16_t PreviousRow = 1;

namespace {

const std::string Banner = " FLARNOX 3.0  " + std::string(BannerCredit) + " ";

void DrawTitle() {
  SetGreyPalette(0);
  SetFill(1, 7);
  FillRect(0, 0, 639, 349);
  SetTextSize(2);
  SetColour(0);
  TextAt(2, 10, Banner);
  SetColour(13);
  TextAt(3, 11, Banner);
  SetTextSize(1);
  DrawSettingsList();
  SetColour(15);
  TextAt(424, 264, "   Use Arrow Keys");
  TextAt(424, 280, "   ENTER to Start");
  TextAt(424, 296, "     ESC to Exit");
  TextAt(424, 312, "   S)ave R)estore");
  DrawImage(375, 50, TitlePicture);
  SetGreyPalette(5);
}

void DiscardWaitingKeys() {
  while (KeyWaiting()) NextKey();
}

void TextCentredOn192(int y, std::string_view text) {
  TextAt(192 - 4 * static_cast<int>(text.size()), y, text);
}

void ShowClipPlayerCredits() {
  SetColour(10);
  TextCentredOn192(300, ClipPlayerCredit);
  TextCentredOn192(310, ClipPlayerName);
}

// As the game did: from x = 192 the bar wipes the colon of a 19-character label.
void FillValueField(int row, int colour) {
  SetFill(1, colour);
  FillRect(192, 8 * (row + 7), 232, 8 * (row + 8) - 1);
}

// The selection wraps over the listed rows and never leaves the table: with
// an empty list it stays on row 1. After R has loaded fewer rows it may rest
// on a row no longer listed; Left and Right then change that row's stored
// value, which is still a row of the table.
int LastListedRow() {
  return std::clamp<int>(SettingCount, 1, MaxSettings);
}

void SelectPreviousRow() {
  const int row = SelectedRow - 1;
  SelectedRow = static_cast<int16_t>(row < 1 ? LastListedRow() : row);
}

void SelectNextRow() {
  const int row = SelectedRow + 1;
  SelectedRow = static_cast<int16_t>(row > LastListedRow() ? 1 : row);
}

// Worked out in full int, not in the game's 16 bits: a step past the end of
// the 16-bit range would wrap round, count as inside the bounds and be kept.
void LowerSelectedValue(int step) {
  const int row = SelectedRow;
  SettingValue[row] =
      static_cast<int16_t>(std::max<int>(SettingValue[row] - step, SettingMin[row]));
}

void RaiseSelectedValue(int step) {
  const int row = SelectedRow;
  SettingValue[row] =
      static_cast<int16_t>(std::min<int>(SettingValue[row] + step, SettingMax[row]));
}

void ActOnScanCode(uint8_t scan) {
  switch (scan) {
    case ScanCode::Up:
      SelectPreviousRow();
      break;
    case ScanCode::Down:
      SelectNextRow();
      break;
    case ScanCode::Left:
      LowerSelectedValue(1);
      break;
    case ScanCode::Right:
      RaiseSelectedValue(1);
      break;
    case ScanCode::CtrlLeft:
      LowerSelectedValue(5);
      break;
    case ScanCode::CtrlRight:
      RaiseSelectedValue(5);
      break;
    default:
      ErrorBeep();
      break;
  }
}

void ActOnCharacter(uint8_t ch) {
  switch (ch) {
    case 'R':
      LoadSettings();
      DrawSettingsList();
      break;
    case 'S':
      SaveSettings();
      break;
    case Key::Esc:
      TextScreen();
      EndProgram(0);
    case Key::Enter:
      break;
    default:
      ErrorBeep();
      break;
  }
}

void DrawDemoPlayers() {
  if (SettingValue[DemoMode] != 1) return;
  SettingValue[Player1Kind] = static_cast<int16_t>(RandomBelow(5) + 2);
  SettingValue[Player2Kind] = static_cast<int16_t>(RandomBelow(5) + 2);
}

}  // namespace

void TitleScreen() {
  DrawTitle();
  SelectedRow = 1;
  PreviousRow = 1;
  DiscardWaitingKeys();
  uint8_t key = 0;
  do {
    // As the game did: turned off, the credits stay until the list is repainted.
    if (SettingValue[DigitalSound] == 1) ShowClipPlayerCredits();
    FillValueField(SelectedRow, 4);
    ShowSettingValue(SelectedRow, 14);
    key = UpperCase(NextKey());
    PreviousRow = SelectedRow;
    if (key == 0) {
      ActOnScanCode(NextKey());
    } else {
      ActOnCharacter(key);
    }
    FillValueField(PreviousRow, 5);
    ShowSettingValue(PreviousRow, 7);
    PreviousRow = SelectedRow;
  } while (key != Key::Enter);
  SeedRandom();
  DrawDemoPlayers();
  ApplyMatchSettings();
}
