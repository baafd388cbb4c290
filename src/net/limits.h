// How many connections the host serves, and how fast an address may guess
// the join code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace net {

// Seats: player 2's, which no watcher can take, and the watchers'.
inline constexpr size_t MostWatchers = 32;
// Connections not let in yet (no hello, a hello that waits for its turn, a
// refusal on its way), from all addresses and from one.
inline constexpr size_t MostWaiting = 32;
inline constexpr size_t MostWaitingPerAddress = 4;
// A connection says hello within this long (or the peer time-out, if shorter).
inline constexpr int HelloMs = 3000;
// After this many wrong codes an address is refused for RefusalUs.
inline constexpr int WrongCodesBeforeRefusal = 5;
inline constexpr int64_t RefusalUs = 60'000'000;

// How long an address waits before its next hello is judged, after its
// strike-th wrong code: 250 ms, doubling.
constexpr int64_t WrongCodeDelayUs(int strike) {
  return int64_t{250'000} << (strike - 1);
}

// Lines said about one address's connections that did not get in, in a
// minute; the rest are counted and said as one line when the minute ends.
inline constexpr int LinesPerAddress = 8;
inline constexpr int64_t MinuteUs = 60'000'000;
inline constexpr size_t MostCallers = 256;

// The IPv4 address a peer comes from, in network order.
using Address = uint32_t;

// What the host remembers of the addresses whose connections did not all
// get in: their wrong join codes, whether they are refused, and the lines
// said of them. At most MostCallers; an address is forgotten a minute after
// its last wrong code, once its refusal and its minute of lines are over,
// and the one that would be forgotten first makes room when the table is full.
class Callers {
 public:
  // The address's next hello is judged no sooner.
  int64_t NextTryUs(Address address) const;
  bool Refused(Address address, int64_t nowUs) const;
  // A wrong code: how many the address has given, up to
  // WrongCodesBeforeRefusal, which makes it refused.
  int WrongCode(Address address, int64_t nowUs);
  // The right code: the address's wrong codes are forgiven.
  void RightCode(Address address);
  // Whether a line about a connection from the address that did not get in
  // may be said now; counted when not.
  bool MaySay(Address address, int64_t nowUs);
  // Such a line, counted and not said.
  void Unsaid(Address address, int64_t nowUs);

  struct Untold {
    Address address;
    uint64_t lines;
  };
  // Ends the minutes and refusals that are over and forgets the addresses
  // done with; what was left unsaid of them, to be said in one line each.
  std::vector<Untold> Tidy(int64_t nowUs);
  size_t Size() const { return callers_.size(); }

 private:
  struct Caller {
    Address address = 0;
    int wrongCodes = 0;
    int64_t nextTryUs = 0;
    int64_t forgiveUs = 0;  // the wrong codes are forgotten then
    int64_t refusedUntilUs = 0;
    int64_t minuteEndUs = 0;  // 0: no line said in this minute
    int said = 0;
    uint64_t unsaid = 0;
    int64_t DoneUs() const;
  };
  const Caller* Find(Address address) const;
  Caller& Get(Address address);

  std::vector<Caller> callers_;
  std::vector<Untold> spilled_;
};

}  // namespace net
