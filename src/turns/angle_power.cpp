#include <string>

#include "core/colours.h"
#include "core/game_state.h"
#include "core/helpers.h"
#include "core/screen.h"
#include "platform/console/console.h"
#include "platform/surface/surface.h"
#include "sound/sound.h"
#include "turns/turns.h"

namespace {

std::string AngleText(int player) {
  return "Angle: " + IntToText(Angle[player]);
}
std::string PowerText(int player) {
  return "Power: " + IntToText(Power[player]);
}

void DrawPointer(int player, Offset offset) {
  SetColour(Colour::Highlight);
  DrawLine(TankX[player], TankY[player], TankX[player] + offset.dx, TankY[player] + offset.dy);
}

void TurnAngle(int player, uint8_t scan) {
  int delta = 0;
  if (scan == ScanCode::Right) delta = -1;
  if (scan == ScanCode::Left) delta = 1;
  if (scan == ScanCode::CtrlRight) delta = -5;
  if (scan == ScanCode::CtrlLeft) delta = 5;
  Angle[player] = static_cast<int16_t>(Angle[player] + delta);
}

void ChangePower(int player, uint8_t scan) {
  int delta = 0;
  if (scan == ScanCode::Right) delta = 1;
  if (scan == ScanCode::Left) delta = -1;
  if (scan == ScanCode::CtrlRight) delta = 10;
  if (scan == ScanCode::CtrlLeft) delta = -10;
  Power[player] = static_cast<int16_t>(Power[player] + delta);
}

void KeepAngleInBounds(int player) {
  if (Angle[player] < 0) {
    ErrorBeep();
    Angle[player] = 0;
  }
  if (Angle[player] > 180) {
    ErrorBeep();
    Angle[player] = 180;
  }
}

void KeepPowerInBounds(int player) {
  if (Power[player] > 999) {
    ErrorBeep();
    Power[player] = 999;
  }
  const int most = 10 * Energy[player];
  if (Power[player] > most) {
    ErrorBeep();
    Power[player] = static_cast<int16_t>(most);
  }
  if (Power[player] < 0) {
    ErrorBeep();
    Power[player] = 0;
  }
}

}  // namespace

void EditAngle(int player) {
  const int x = HudX[player];
  Offset pointer;
  do {
    SetColour(Colour::Rim);
    SetFill(1, Colour::Bars);
    FillRect(x + 50, 0, x + 86, 8);
    TextAt(x, 1, AngleText(player));
    pointer = BarrelOffset(Angle[player], 9, 7);
    DrawPointer(player, pointer);

    LastKey = ReadKeyTimed();
    if (LastKey == 0) {
      LastKey = NextKey();
      TurnAngle(player, LastKey);
    } else {
      HandleSpecialKey(LastKey, player);
    }
    KeepAngleInBounds(player);
    DrawTank(player);
    // As the game did: the test takes the byte whatever it was, so "P" (80) ends
    // the angle like Down.
  } while (LastKey != Key::Enter && LastKey != Key::Esc && LastKey != ScanCode::Down);

  DrawPointer(player, pointer);
  SetColour(Colour::Lines);
  TextAt(x, 1, AngleText(player));
}

void EditPower(int player, bool displayOnly) {
  const int x = HudX[player];
  do {
    SetColour(Colour::Rim);
    SetFill(1, Colour::Bars);
    FillRect(x + 45, 10, x + 86, 18);
    // As the game did: the bounds are kept at the top of the next pass, so the
    // beep for a step too far comes one pass late.
    KeepPowerInBounds(player);
    TextAt(x, 10, PowerText(player));

    if (displayOnly) {
      LastKey = ScanCode::Up;
      break;
    }
    LastKey = ReadKeyTimed();
    if (LastKey == 0) {
      // As the game did: the scan code comes through ReadKeyTimed, which may tick
      // the timer first; EditAngle takes it with NextKey.
      LastKey = ReadKeyTimed();
      ChangePower(player, LastKey);
    } else {
      const int16_t column = TankColumn[player];
      HandleSpecialKey(LastKey, player);
      if (TankColumn[player] != column) DrawTank(player);
    }
    // As the game did: "H" (72) ends the power like Up.
  } while (LastKey != Key::Enter && LastKey != Key::Esc && LastKey != ScanCode::Up);

  SetColour(Colour::Lines);
  TextAt(x, 10, PowerText(player));
}
