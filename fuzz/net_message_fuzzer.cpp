// Any packet as a message from a peer: the decoder either refuses it with a
// reason or gives a message that encodes back to what it read, and reads
// nothing past the packet's end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "net/message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the packet's size, so a read past it is caught.
  const std::vector<uint8_t> packet(data, data + size);
  const net::Decoded decoded = net::Decode(std::span<const uint8_t>(packet));
  if (!decoded.ok) {
    if (decoded.fault.empty()) std::abort();
    return 0;
  }
  const std::vector<uint8_t> again = net::Encode(decoded.message);
  // A hello's numbers may be written with leading zeros; its meaning must
  // survive the round trip. Every other message comes back to the byte.
  if (decoded.message.type != net::Type::Hello && again != packet) std::abort();
  const net::Decoded reread = net::Decode(again);
  if (!reread.ok || !(reread.message == decoded.message)) std::abort();
  return 0;
}
