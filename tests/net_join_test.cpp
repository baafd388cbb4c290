// Join codes and the addresses of the command line.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "net/join.h"

namespace {

// Checks join codes and place parsing by calling the net functions directly, with no connection
// made here. Codes are drawn in bulk and tested for shape and repeats, then fixed pairs test the
// comparison. The two parsers return an optional, so each test confirms a value is there before
// reading host and port.
TEST(NetJoin, CodesAreSixUnambiguousSymbolsAndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string code = net::MakeJoinCode();
    ASSERT_EQ(code.size(), 6u);
    for (char c : code) {
      EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '2' && c <= '9')) << code;
      // The ranges above allow 26 letters and 8 digits; without I, L and O that leaves 31 symbols.
      EXPECT_EQ(std::string("01ILO").find(c), std::string::npos) << code;
    }
    seen.insert(code);
  }
  // 31^6 codes: two alike among 200 would be a broken random source.
  EXPECT_EQ(seen.size(), 200u);
}

TEST(NetJoin, CodeMatchesInEitherCaseAndOnlyWhole) {
  EXPECT_TRUE(net::SameJoinCode("K7QX2M", "K7QX2M"));
  EXPECT_TRUE(net::SameJoinCode("k7qx2m", "K7QX2M"));
  // A difference in the last or first symbol, a missing one and an extra one must each fail.
  EXPECT_FALSE(net::SameJoinCode("K7QX2N", "K7QX2M"));
  EXPECT_FALSE(net::SameJoinCode("J7QX2M", "K7QX2M"));
  EXPECT_FALSE(net::SameJoinCode("K7QX2", "K7QX2M"));
  EXPECT_FALSE(net::SameJoinCode("K7QX2MM", "K7QX2M"));
  EXPECT_FALSE(net::SameJoinCode("", "K7QX2M"));
}

TEST(NetJoin, ListenPlaceDefaultsToTheLoopback) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    uint16_t port;
  };
  const Case cases[] = {
      {"5000", true, "127.0.0.1", 5000},
      {"0", true, "127.0.0.1", 0},
      {"0.0.0.0:7000", true, "0.0.0.0", 7000},
      {"localhost:1", true, "localhost", 1},
      {"", false, "", 0},
      {"65536", false, "", 0},
      {"x:", false, "", 0},
      {":5000", false, "", 0},
      {"a b:5000", false, "", 0},
      {"-1", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto place = net::ParseListenPlace(c.text);
    ASSERT_EQ(place.has_value(), c.ok);
    // Rows that must fail carry filler host and port, and place is empty, so reading it would be
    // undefined.
    if (!c.ok) continue;
    EXPECT_EQ(place->host, c.host);
    EXPECT_EQ(place->port, c.port);
  }
}

TEST(NetJoin, PeerPlaceTakesTheDefaultPort) {
  const auto plain = net::ParsePeerPlace("127.0.0.1");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->host, "127.0.0.1");
  EXPECT_EQ(plain->port, net::DefaultPort);
  const auto withPort = net::ParsePeerPlace("example.org:4000");
  ASSERT_TRUE(withPort);
  EXPECT_EQ(withPort->host, "example.org");
  EXPECT_EQ(withPort->port, 4000);
  // Port 0 is accepted for listening above but refused for a peer.
  EXPECT_FALSE(net::ParsePeerPlace("host:0"));
  EXPECT_FALSE(net::ParsePeerPlace(":4000"));
  EXPECT_FALSE(net::ParsePeerPlace("host:port"));
  EXPECT_FALSE(net::ParsePeerPlace(""));
}

}  // namespace
