/*
 * Turns a Message into the bytes of one packet and back. Encode lays out the header and a payload
 * as the type asks, without checking the message's limits. Decode checks the header first, then
 * the payload by type, and stops at the first fault, which it returns as a phrase. A hello travels
 * as lines of text, which HelloText writes and ParseHello reads, so those two have to change
 * together.
 */
#include "net/message.h"

#include <algorithm>
#include <charconv>

namespace net {

namespace {

constexpr uint64_t MaxFileBytes = uint64_t{1} << 40;
constexpr size_t MaxCodeBytes = 16;
constexpr size_t MaxProgramBytes = 32;
constexpr size_t Sha256Digits = 64;

// Bytes from 0x80 up fail whether char is signed or not: signed they are below the space, unsigned
// they are above the tilde.
bool Printable(char c) {
  return c >= ' ' && c <= '~';
}

bool Word(std::string_view text, size_t longest) {
  if (text.empty() || text.size() > longest) return false;
  for (char c : text) {
    if (!Printable(c) || c == ' ') return false;
  }
  return true;
}

// Capital digits are refused, so a digest has a single spelling and can be compared as text.
bool LowerHex(std::string_view text) {
  if (text.size() != Sha256Digits) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Gives at least one word even for an empty line, and two spaces in a row give an empty word
// between them. The views point into line and last only as long as its text.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  for (;;) {
    const size_t space = line.find(' ', at);
    words.push_back(line.substr(at, space == std::string_view::npos ? space : space - at));
    if (space == std::string_view::npos) return words;
    at = space + 1;
  }
}

// A missing file named A gives "file A missing"; one that is present with 12 bytes gives "file A
// 12 " and its digest.
std::string HelloText(const Hello& hello) {
  std::string text = hello.role == Role::Watcher ? "role watcher\n" : "role player\n";
  text += "code " + hello.code + "\n";
  text += "program " + hello.program + "\n";
  for (const journal::FileMark& file : hello.files) {
    text += "file " + file.name;
    text += file.present ? " " + std::to_string(file.bytes) + " " + file.sha256 : " missing";
    text += "\n";
  }
  return text;
}

// The fault, or empty when text is a sound hello.
std::string ParseHello(std::string_view text, Hello& hello) {
  // The closing line end lets the find in the loop below succeed each time. Without it end would
  // be npos, end + 1 would wrap to 0 and the loop would start over.
  if (text.empty() || text.back() != '\n') return "a hello that does not end in a line end";
  std::vector<std::string_view> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  for (std::string_view line : lines) {
    for (char c : line) {
      if (!Printable(c)) return "a hello holding a byte that is not printable";
    }
  }
  if (lines.size() < 3) return "a hello cut short";
  if (lines.size() > 3 + journal::MaxFiles) return "a hello naming too many files";
  if (lines[0] == "role player") {
    hello.role = Role::Player;
  } else if (lines[0] == "role watcher") {
    hello.role = Role::Watcher;
  } else {
    return "a hello asking for no known role";
  }
  const auto code = Split(lines[1]);
  if (code.size() != 2 || code[0] != "code" || !Word(code[1], MaxCodeBytes))
    return "a hello without a join code";
  hello.code = std::string(code[1]);
  const auto program = Split(lines[2]);
  if (program.size() != 2 || program[0] != "program" || !Word(program[1], MaxProgramBytes))
    return "a hello naming no program version";
  hello.program = std::string(program[1]);
  hello.files.clear();
  for (size_t i = 3; i < lines.size(); ++i) {
    const auto words = Split(lines[i]);
    if (words.size() < 3 || words[0] != "file" || !journal::ValidFileName(words[1]))
      return "a hello with a malformed file line";
    journal::FileMark file;
    file.name = std::string(words[1]);
    // "missing" counts only as the last of three words. In "file A missing x" it falls through to
    // the number parse, which fails on the "m".
    if (words.size() == 3 && words[2] == "missing") {
      hello.files.push_back(std::move(file));
      continue;
    }
    uint64_t bytes = 0;
    const std::string_view size = words[2];
    // from_chars takes no sign or leading space here and reports overflow. The end test refuses
    // trailing characters: "12x" parses as 12 but stops before the x.
    const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), bytes);
    if (words.size() != 4 || error != std::errc{} || end != size.data() + size.size() ||
        bytes > MaxFileBytes || !LowerHex(words[3]))
      return "a hello with a malformed file line";
    file.present = true;
    file.bytes = bytes;
    file.sha256 = std::string(words[3]);
    hello.files.push_back(std::move(file));
  }
  return {};
}

// Starts from a fresh Decoded, so ok stays false and nothing half parsed goes out with the fault.
Decoded Fault(std::string why) {
  Decoded decoded;
  decoded.fault = std::move(why);
  return decoded;
}

}  // namespace

std::vector<uint8_t> Encode(const Message& message) {
  std::string payload;
  switch (message.type) {
    case Type::Hello:
      payload = HelloText(message.hello);
      break;
    case Type::Welcome:
    case Type::Pass:
      break;
    case Type::Refuse:
    case Type::Journal:
      payload = message.text;
      break;
    case Type::Key:
      payload = {static_cast<char>(message.ch), static_cast<char>(message.scan)};
      break;
  }
  const auto length = static_cast<uint32_t>(payload.size());
  std::vector<uint8_t> bytes(HeaderBytes + payload.size());
  bytes[0] = ProtocolVersion;
  bytes[1] = static_cast<uint8_t>(message.type);
  // Most significant byte first: a length of 300, 0x0000012C, is written as 0, 0, 1, 44.
  for (int i = 0; i < 4; ++i) bytes[2 + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
  std::copy(payload.begin(), payload.end(), bytes.begin() + HeaderBytes);
  return bytes;
}

Decoded Decode(std::span<const uint8_t> bytes) {
  if (bytes.size() < HeaderBytes)
    return Fault("a message of " + std::to_string(bytes.size()) +
                 " bytes, shorter than its header");
  if (bytes[0] != ProtocolVersion)
    return Fault("a message of protocol version " + std::to_string(bytes[0]) + ", not " +
                 std::to_string(ProtocolVersion));
  const uint8_t type = bytes[1];
  // The range test relies on the types being numbered without gaps from Hello to Pass; a type
  // added after Pass must move the upper bound.
  if (type < static_cast<uint8_t>(Type::Hello) || type > static_cast<uint8_t>(Type::Pass))
    return Fault("a message of unknown type " + std::to_string(type));
  // Each byte is widened first, as a plain uint8_t would be promoted to int and a shift by 24
  // could reach its sign bit.
  const uint32_t length = (uint32_t{bytes[2]} << 24) | (uint32_t{bytes[3]} << 16) |
                          (uint32_t{bytes[4]} << 8) | uint32_t{bytes[5]};
  if (length > MaxPayloadBytes)
    return Fault("a message announcing " + std::to_string(length) + " bytes, more than " +
                 std::to_string(MaxPayloadBytes));
  const size_t carried = bytes.size() - HeaderBytes;
  if (carried != length)
    return Fault("a message announcing " + std::to_string(length) + " bytes but carrying " +
                 std::to_string(carried));

  Decoded decoded;
  Message& message = decoded.message;
  message.type = static_cast<Type>(type);
  // A view into the caller's bytes, so what the message keeps is copied out of it below.
  const std::string_view payload(reinterpret_cast<const char*>(bytes.data() + HeaderBytes), length);
  switch (message.type) {
    case Type::Hello:
      if (std::string why = ParseHello(payload, message.hello); !why.empty()) return Fault(why);
      break;
    case Type::Welcome:
      if (!payload.empty()) return Fault("a welcome carrying bytes");
      break;
    case Type::Pass:
      if (!payload.empty()) return Fault("a pass carrying bytes");
      break;
    case Type::Refuse:
      if (payload.empty() || payload.size() > MaxReasonBytes)
        return Fault("a refusal of bad length");
      for (char c : payload) {
        if (!Printable(c)) return Fault("a refusal holding a byte that is not printable");
      }
      message.text = std::string(payload);
      break;
    case Type::Journal:
      if (payload.empty()) return Fault("an empty journal piece");
      for (char c : payload) {
        if (!Printable(c) && c != '\n')
          return Fault("a journal piece holding a byte that is not text");
      }
      message.text = std::string(payload);
      break;
    case Type::Key:
      if (payload.size() != 2)
        return Fault("a key of " + std::to_string(payload.size()) + " bytes");
      message.ch = bytes[HeaderBytes];
      message.scan = bytes[HeaderBytes + 1];
      break;
  }
  decoded.ok = true;
  return decoded;
}

Message MakeHello(Hello hello) {
  Message message;
  message.type = Type::Hello;
  message.hello = std::move(hello);
  return message;
}

Message MakeWelcome() {
  Message message;
  message.type = Type::Welcome;
  return message;
}

// The reason is not checked here: Decode at the other end accepts 1 to MaxReasonBytes printable
// bytes and no line end.
Message MakeRefuse(std::string reason) {
  Message message;
  message.type = Type::Refuse;
  message.text = std::move(reason);
  return message;
}

// Cutting the journal is the caller's work: a piece must hold 1 to MaxJournalPiece bytes to pass
// Decode.
Message MakeJournal(std::string piece) {
  Message message;
  message.type = Type::Journal;
  message.text = std::move(piece);
  return message;
}

Message MakePass() {
  Message message;
  message.type = Type::Pass;
  return message;
}

Message MakeKey(uint8_t ch, uint8_t scan) {
  Message message;
  message.type = Type::Key;
  message.ch = ch;
  message.scan = scan;
  return message;
}

}  // namespace net
