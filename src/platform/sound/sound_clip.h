// The clip player's rules, shared by remac.exe and the backends that play
// clips themselves: its command line, the ".sou" format and the clips it
// refuses. A refused clip is never an error; it simply does not sound.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The program the game runs for every clip.
inline constexpr char ClipPlayerProgram[] = "remac.exe";

struct ClipRequest {
  // Samples a second.
  int rate = 0;
  std::string clipFile;
};

// The arguments after the program's name: -S<variant> -@ <name>.sou.
std::optional<ClipRequest> ParseClipArguments(const std::vector<std::string>& args);

// The clip's unsigned 8-bit samples; nothing when the file is not a clip.
std::optional<std::vector<uint8_t>> ReadClip(const std::string& fileName);
