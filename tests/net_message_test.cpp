// The messages between games: what goes out comes back the same, and every
// malformed packet is refused with a reason instead of reaching the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/message.h"

namespace {

using net::Decode;
using net::Encode;

// Builds a hello holding both forms a file entry takes here: one with its flag set, a size and a
// 64-character hash, and one with the flag clear, size 0 and no hash. Tests that need a valid
// hello start from this one and replace its files.
net::Hello SampleHello() {
  net::Hello hello;
  hello.role = net::Role::Watcher;
  hello.code = "K7QX2M";
  hello.program = "3.0";
  hello.files.push_back({"flarnox.tk0", true, 48001, std::string(64, 'a')});
  hello.files.push_back({"woo.sou", false, 0, {}});
  return hello;
}

// Each message goes through Encode and Decode and must compare equal as a whole. The two keys
// cover both halves of a keystroke: a scan code with character 0, and a character with scan code
// 0.
TEST(NetMessage, EveryKindComesBackAsSent) {
  const std::vector<net::Message> messages{
      net::MakeHello(SampleHello()),
      net::MakeWelcome(),
      net::MakeRefuse("wrong join code"),
      net::MakeJournal("FLARNOX-JOURNAL 1\nk13 +5\n"),
      net::MakeKey(0, 72),
      net::MakeKey(' ', 0),
  };
  for (const net::Message& message : messages) {
    const net::Decoded decoded = Decode(Encode(message));
    // Stops at the first packet that fails to decode, since the message beside a fault is not
    // worth comparing.
    ASSERT_TRUE(decoded.ok) << decoded.fault;
    EXPECT_EQ(decoded.message, message);
  }
}

TEST(NetMessage, HeaderCarriesVersionTypeAndLength) {
  const std::vector<uint8_t> bytes = Encode(net::MakeKey('a', 0));
  // Version 1, type 5, then the payload length 2 in four bytes with the most significant first,
  // then the two payload bytes: character and scan code.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 5, 0, 0, 0, 2, 'a', 0}));
}

// Builds a packet by hand. The announced length is a parameter of its own, not taken from the
// payload, so a case can announce more or fewer bytes than it carries.
std::vector<uint8_t> WithHeader(uint8_t version, uint8_t type, uint32_t length,
                                const std::string& payload) {
  std::vector<uint8_t> bytes(net::HeaderBytes + payload.size());
  bytes[0] = version;
  bytes[1] = type;
  // Most significant byte first: a length of 70000 is 0x00011170 and is stored as 0, 1, 0x11,
  // 0x70.
  for (int i = 0; i < 4; ++i) bytes[2 + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
  std::copy(payload.begin(), payload.end(), bytes.begin() + net::HeaderBytes);
  return bytes;
}

std::string Repeat(char c, size_t n) {
  return std::string(n, c);
}

TEST(NetMessage, MalformedPacketsAreRefusedWithAReason) {
  const std::string sha(64, 'f');
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // Only a part of the fault text, so the wording around it may change without breaking the
    // case.
    const char* reasonPart;
  };
  // The expected reasons also fix the order of the checks: 0xFFFFFFFF announced over two bytes
  // must fail on the size limit, not on the mismatch with what is carried. The journal with a NUL
  // passes its length to std::string, because the literal alone would end at the NUL.
  const std::vector<Case> cases{
      {"empty", {}, "shorter than its header"},
      {"half a header", {1, 5, 0}, "shorter than its header"},
      {"other protocol", WithHeader(2, 5, 2, "ab"), "protocol version 2"},
      {"unknown type 0", WithHeader(1, 0, 0, ""), "unknown type 0"},
      {"unknown type 7", WithHeader(1, 7, 0, ""), "unknown type 7"},
      {"oversized", WithHeader(1, 4, 70000, Repeat('a', 70000)), "more than 16384"},
      {"huge length, few bytes", WithHeader(1, 4, 0xFFFFFFFF, "ab"), "more than"},
      {"truncated", WithHeader(1, 4, 10, "abc"), "announcing 10 bytes but carrying 3"},
      {"trailing bytes", WithHeader(1, 5, 2, "abc"), "announcing 2 bytes but carrying 3"},
      {"key of one byte", WithHeader(1, 5, 1, "a"), "a key of 1 bytes"},
      {"welcome with bytes", WithHeader(1, 2, 1, "x"), "welcome carrying bytes"},
      {"pass with bytes", WithHeader(1, 6, 1, "x"), "pass carrying bytes"},
      {"empty refusal", WithHeader(1, 3, 0, ""), "refusal of bad length"},
      {"long refusal", WithHeader(1, 3, 201, Repeat('r', 201)), "refusal of bad length"},
      {"refusal with a line end", WithHeader(1, 3, 2, "a\n"), "not printable"},
      {"empty journal", WithHeader(1, 4, 0, ""), "empty journal piece"},
      {"journal with a NUL", WithHeader(1, 4, 3, std::string("a\0b", 3)), "not text"},
      {"hello without role", WithHeader(1, 1, 11, "code A\nx\ny\n"), "no known role"},
      {"hello cut short", WithHeader(1, 1, 12, "role player\n"), "cut short"},
      {"hello without end", WithHeader(1, 1, 11, "role player"), "does not end"},
      {"hello without code", WithHeader(1, 1, 30, "role player\ncode\nprogram 3.0\n"),
       "without a join code"},
      {"hello with long code",
       WithHeader(1, 1, 46, "role player\ncode " + Repeat('A', 17) + "\nprogram 3.0\n"),
       "without a join code"},
      {"hello without program", WithHeader(1, 1, 29, "role player\ncode ABC\nprog 3\n"),
       "no program"},
      {"file with a path",
       WithHeader(1, 1, 59, "role player\ncode ABC\nprogram 3.0\nfile ../x 1 " + sha + "\n"),
       "malformed file"},
      {"file with bad hash",
       WithHeader(1, 1, 50, "role player\ncode ABC\nprogram 3.0\nfile a.sou 1 XYZ\n"),
       "malformed file"},
      {"file with bad size",
       WithHeader(1, 1, 60, "role player\ncode ABC\nprogram 3.0\nfile a.sou -1 " + sha + "\n"),
       "malformed file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy, because the length bytes of a hello are rewritten below while the table stays const.
    std::vector<uint8_t> bytes = c.bytes;
    // Lengths of the hand-made hellos are set from what they carry.
    if (bytes.size() >= net::HeaderBytes && bytes[1] == 1 && std::string(c.what) != "oversized") {
      // The file with a path announces 59 bytes but carries 110. Left at 59, it would be refused
      // for its length and the check of the file line would not be reached.
      const auto length = static_cast<uint32_t>(bytes.size() - net::HeaderBytes);
      bytes[2] = static_cast<uint8_t>(length >> 24);
      bytes[3] = static_cast<uint8_t>(length >> 16);
      bytes[4] = static_cast<uint8_t>(length >> 8);
      bytes[5] = static_cast<uint8_t>(length);
    }
    const net::Decoded decoded = Decode(bytes);
    EXPECT_FALSE(decoded.ok);
    EXPECT_NE(decoded.fault.find(c.reasonPart), std::string::npos) << decoded.fault;
  }
}

TEST(NetMessage, HelloCarriesAsManyFilesAsAJournalMarksByTheJournalsNames) {
  net::Hello hello = SampleHello();
  // The widest marks a journal can hold still fit in one message.
  const std::string widest = std::string(60, 'w') + ".sou";
  // 60 letters and the ending make 64 characters. The name must be one a journal accepts, or the
  // size check that follows would prove nothing about journals.
  ASSERT_TRUE(journal::ValidFileName(widest));
  // Replaces the sample's two files with the full number of entries, each with a 13-digit size and
  // a hash. They share one name, so this also shows that repeated names are accepted.
  hello.files.assign(journal::MaxFiles, {widest, true, UINT64_C(1) << 40, std::string(64, 'f')});
  const net::Decoded wide = Decode(Encode(net::MakeHello(hello)));
  EXPECT_TRUE(wide.ok) << wide.fault;
  // Any name a journal takes, a hello takes.
  hello.files.assign(1, {"boom(1).sou", false, 0, {}});
  const net::Decoded named = Decode(Encode(net::MakeHello(hello)));
  EXPECT_TRUE(named.ok) << named.fault;
  hello.files.assign(journal::MaxFiles, {"a.sou", false, 0, {}});
  // The list was exactly full, so this single entry is what takes it over the limit.
  hello.files.push_back({"b.sou", false, 0, {}});
  const net::Decoded decoded = Decode(Encode(net::MakeHello(hello)));
  EXPECT_FALSE(decoded.ok);
  EXPECT_NE(decoded.fault.find("too many files"), std::string::npos);
}

// Tests both sides of the limit: a piece of exactly MaxJournalPiece bytes decodes, one byte more
// is refused. The piece that is too long is still passed through Encode, and it is Decode's answer
// that counts.
TEST(NetMessage, LargestJournalPieceFitsAndOneMoreByteDoesNot) {
  EXPECT_TRUE(Decode(Encode(net::MakeJournal(Repeat('c', net::MaxJournalPiece)))).ok);
  EXPECT_FALSE(Decode(Encode(net::MakeJournal(Repeat('c', net::MaxJournalPiece + 1)))).ok);
}

}  // namespace
