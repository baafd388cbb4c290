// The messages two games and their watchers exchange. Every message is one
// ENet packet: a fixed header (protocol version, type, payload length) and a
// payload that is checked in full before anything acts on it. A message that
// fails any check is never passed on; the peer that sent it is dropped.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "journal/journal.h"

namespace net {

inline constexpr uint8_t ProtocolVersion = 1;
inline constexpr size_t HeaderBytes = 6;
// No message is larger, whatever its type; a journal is sent in pieces.
inline constexpr size_t MaxPayloadBytes = 16 * 1024;
inline constexpr size_t MaxJournalPiece = MaxPayloadBytes;
inline constexpr size_t MaxReasonBytes = 200;
inline constexpr size_t JoinCodeLength = 6;
// Refusals a guest tells apart by their text.
inline constexpr char GameFullReason[] = "the game is full";
inline constexpr char TooManyGuessesReason[] =
    "too many wrong join codes from this address; try again in a minute";

enum class Type : uint8_t {
  Hello = 1,    // a guest or watcher asks in
  Welcome = 2,  // the host lets it in; the journal follows
  Refuse = 3,   // the host will not, and says why
  Journal = 4,  // a piece of the host's journal
  Key = 5,      // a keystroke typed at the guest's keyboard
  // A scripted guest typed all it had for the moment the game waits at: the
  // host, playing in step with it, goes on.
  Pass = 6,
};

enum class Role : uint8_t { Player = 1, Watcher = 2 };

struct Hello {
  Role role = Role::Player;
  std::string code;
  std::string program;
  std::vector<journal::FileMark> files;
  friend bool operator==(const Hello&, const Hello&) = default;
};

struct Message {
  Type type = Type::Welcome;
  Hello hello;               // Hello
  std::string text;          // Refuse: the reason; Journal: the piece
  uint8_t ch = 0, scan = 0;  // Key
  friend bool operator==(const Message&, const Message&) = default;
};

std::vector<uint8_t> Encode(const Message& message);

struct Decoded {
  bool ok = false;
  Message message;
  // When not ok: what is wrong, for the line that says why the peer was dropped.
  std::string fault;
};
Decoded Decode(std::span<const uint8_t> bytes);

Message MakeHello(Hello hello);
Message MakeWelcome();
Message MakeRefuse(std::string reason);
Message MakeJournal(std::string piece);
Message MakeKey(uint8_t ch, uint8_t scan);
Message MakePass();

}  // namespace net
