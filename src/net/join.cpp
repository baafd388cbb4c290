/*
 * Makes and compares join codes, and splits command-line places into host and port. Both parsers
 * cut at the last colon and share the same port and host checks, but they read text without a
 * colon differently: for listening it is a port, for joining a host. Nothing is looked up or
 * remembered here; a failed parse gives an empty optional.
 */
#include "net/join.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <charconv>

#include "net/message.h"

namespace net {

namespace {

// 31 symbols: five bits of a random byte pick one, and the 32nd value is
// thrown away rather than folded onto another, so none is more likely.
constexpr std::string_view Symbols = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The end check refuses trailing text such as "80x"; value is wider than a port so that 65536 is
// seen as too large instead of wrapping to 0.
std::optional<uint16_t> Port(std::string_view digits, bool zeroAllowed) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
      value > 65535 || (value == 0 && !zeroAllowed))
    return std::nullopt;
  return static_cast<uint16_t>(value);
}

bool HostName(std::string_view name) {
  if (name.empty() || name.size() > 253) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string MakeJoinCode() {
  std::string code;
  while (code.size() < JoinCodeLength) {
    std::array<uint8_t, 16> random{};
    const ssize_t got = getrandom(random.data(), random.size(), 0);
    // An interrupted call is repeated; any other error discards the symbols gathered so far, so a
    // short code is never returned.
    if (got < 0) {
      if (errno == EINTR) continue;
      return {};
    }
    for (ssize_t i = 0; i < got && code.size() < JoinCodeLength; ++i) {
      const size_t pick = random[static_cast<size_t>(i)] & 31;
      if (pick < Symbols.size()) code += Symbols[pick];
    }
  }
  return code;
}

// Only typed is raised to upper case, so code must already be in capitals, as MakeJoinCode makes
// it.
bool SameJoinCode(std::string_view typed, std::string_view code) {
  unsigned differ = typed.size() == code.size() ? 0 : 1;
  for (size_t i = 0; i < code.size(); ++i) {
    const char t = i < typed.size() ? typed[i] : '\0';
    differ |= static_cast<unsigned>(static_cast<uint8_t>(Upper(t)) ^ static_cast<uint8_t>(code[i]));
  }
  return differ == 0;
}

std::optional<Place> ParseListenPlace(std::string_view text) {
  Place place{DefaultListenAddress, DefaultPort};
  const size_t colon = text.rfind(':');
  if (colon != std::string_view::npos) {
    // A colon needs a host before it: ":7000" is refused, while "7000" keeps the default address.
    if (!HostName(text.substr(0, colon))) return std::nullopt;
    place.host = std::string(text.substr(0, colon));
    text = text.substr(colon + 1);
  }
  const auto port = Port(text, true);
  if (!port) return std::nullopt;
  place.port = *port;
  return place;
}

std::optional<Place> ParsePeerPlace(std::string_view text) {
  Place place;
  const size_t colon = text.rfind(':');
  if (colon != std::string_view::npos) {
    const auto port = Port(text.substr(colon + 1), false);
    if (!port) return std::nullopt;
    place.port = *port;
    text = text.substr(0, colon);
  }
  if (!HostName(text)) return std::nullopt;
  place.host = std::string(text);
  return place;
}

}  // namespace net
