/*
 * Turns the state of the game into lines of text that can be compared between runs. Both kinds of
 * line carry a hash of the screen, cut short at a turn's start and whole at the end, and read the
 * game's globals as they stand at the call.
 */
#include "main/turn_record.h"

#include <array>

#include "core/game_state.h"
#include "journal/journal.h"
#include "platform/files/whole_file.h"
#include "platform/surface/surface.h"

namespace {

// Twelve hex digits tell any two screens of a game apart.
constexpr size_t ShortHash = 12;

std::string Pair(int a, int b) {
  return std::to_string(a) + "," + std::to_string(b);
}

}  // namespace

std::string ScreenSha256() {
  std::string bytes;
  bytes.reserve(ScreenWidth * ScreenHeight + 48);
  for (const auto& row : Screen.pixel) bytes.append(row.begin(), row.end());
  for (int entry = 0; entry < 16; ++entry) {
    // The levels are hashed along with the pixels, so a palette change alone alters the result; 16
    // entries of 3 bytes are the 48 reserved above.
    const Levels levels = EntryLevels(entry);
    bytes += static_cast<char>(levels.red);
    bytes += static_cast<char>(levels.green);
    bytes += static_cast<char>(levels.blue);
  }
  return journal::Sha256Hex(bytes);
}

std::string TurnLine(int64_t events) {
  const int p = TurnPlayer;
  return "round=" + std::to_string(RoundNumber) + " turn=" + std::to_string(TurnNumber) +
         " player=" + std::to_string(p) + " angle=" + std::to_string(Angle[p]) +
         " power=" + std::to_string(Power[p]) + " energy=" + Pair(Energy[1], Energy[2]) +
         " tank1=" + Pair(TankX[1], TankY[1]) + " tank2=" + Pair(TankX[2], TankY[2]) +
         " wind=" + std::to_string(Wind) + " screen=" + ScreenSha256().substr(0, ShortHash) +
         " events=" + std::to_string(events);
}

std::string EndLine(int64_t events, const std::string& log) {
  std::string logHash = "-";
  // A log that yields no content is hashed as empty text, which keeps it apart from the "-" for no
  // path.
  if (!log.empty()) logHash = journal::Sha256Hex(ReadWholeFile(log).value_or(""));
  return "end screen=" + ScreenSha256() + " log=" + logHash + " events=" + std::to_string(events);
}
