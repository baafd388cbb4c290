/*
 * Closes a round: draws the summary panel, takes one off TurnsLeft, shows both players' figures
 * and waits for an answer. TurnsLeft and LastKey carry the outcome on. While turns remain, a key
 * or a demo pause goes on; at zero only Esc does.
 */
#include <string>

#include "core/colours.h"
#include "core/game_state.h"
#include "core/helpers.h"
#include "core/screen.h"
#include "core/settings_table.h"
#include "platform/console/console.h"
#include "platform/surface/surface.h"
#include "sound/sound.h"
#include "turns/turns.h"

namespace {

std::string AccuracyText(int player) {
  // Without shots the division below would be by zero.
  if (Shots[player] <= 0) return " Accuracy 0%";
  const double percent = static_cast<double>(Wins[player]) / Shots[player] * 100;
  // One win in three shots is 33.3, shown as 33%.
  return " Accuracy " + IntToText(static_cast<int16_t>(RoundHalfAway(percent))) + "%";
}

void ShowPlayerColumn(int player, int firstX, int x) {
  TextAt(firstX, 210, AccuracyText(player));
  TextAt(x, 225, "    Games: " + IntToText(Wins[player]));
  TextAt(x, 240, "    Shots: " + IntToText(Shots[player]));
}

}  // namespace

void ShowRoundSummary() {
  DrawBottomBar();
  SetFill(1, Colour::Lines);
  FillRect(100, 75, 540, 270);
  SetFill(1, Colour::Bars);
  FillRect(110, 85, 530, 260);
  DrawImage(120, 95, WinPicture[1]);
  DrawImage(330, 95, WinPicture[2]);

  // Lowered before it is shown and tested, so a round begun with 1 left takes the final branch.
  TurnsLeft = static_cast<int16_t>(TurnsLeft - 1);
  SetColour(Colour::Lines);
  TextAt(268, 220, "Turns Left: " + IntToText(TurnsLeft));
  SetColour(Colour::BarText);
  ShowPlayerColumn(1, 127, 112);
  ShowPlayerColumn(2, 396, 382);

  SetColour(Colour::Rim);
  // Keys typed during the round are no answer to this prompt.
  // As the game did: the last stays in LastKey and counts if demo mode goes on.
  while (KeyWaiting()) LastKey = NextKey();
  if (TurnsLeft > 0) {
    TextAt(280, 248, "Press a Key");
    if (SettingValue[DemoMode] == 0) {
      LastKey = NextKey();
    } else {
      WaitMs(4000);
    }
  } else {
    TextAt(280, 248, " Press ESC ");
    PlayClip("game$ove", "3");
    do {
      LastKey = NextKey();
    } while (LastKey != Key::Esc);
  }
  // Esc with turns remaining drops them all.
  if (LastKey == Key::Esc) TurnsLeft = 0;
}
