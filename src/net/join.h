// Who may join a game: the join code and the addresses of the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace net {

inline constexpr uint16_t DefaultPort = 27316;
inline constexpr char DefaultListenAddress[] = "127.0.0.1";

// Six characters from the system's random source, of letters and digits
// that cannot be misread for one another (no 0/O, 1/I/L). Empty when the
// random source fails.
std::string MakeJoinCode();
// The code typed matches: upper and lower case alike. The time taken does
// not depend on where the codes differ.
bool SameJoinCode(std::string_view typed, std::string_view code);

struct Place {
  std::string host;
  uint16_t port = DefaultPort;
};
// --host [ADDRESS:]PORT: the address defaults to the loopback. Port 0 picks a free one.
std::optional<Place> ParseListenPlace(std::string_view text);
// --join/--watch HOST[:PORT].
std::optional<Place> ParsePeerPlace(std::string_view text);

}  // namespace net
