// Any bytes as a journal, fed in pieces of any size: the reader ends in a
// header and entries, a fault or the end, never in a crash or a read out of
// bounds. What it reads is written again and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "journal/journal.h"

namespace {

// Runs of a sound journal can be long; a fuzzer looks at the first entries.
constexpr size_t MostEntries = 200'000;

[[noreturn]] void Fault() {
  std::abort();
}

struct ReadJournal {
  journal::Reader::Status status = journal::Reader::Status::NeedMore;
  journal::Header header;
  std::vector<journal::Entry> entries;
};

ReadJournal Read(std::string_view text, size_t piece) {
  journal::Reader reader;
  ReadJournal read;
  size_t fed = 0;
  journal::Entry entry;
  for (;;) {
    read.status = reader.Next(entry);
    if (read.status == journal::Reader::Status::Ready) {
      read.entries.push_back(entry);
      if (read.entries.size() == MostEntries) break;
      continue;
    }
    if (read.status != journal::Reader::Status::NeedMore) break;
    if (fed == text.size()) {
      reader.Close();
      continue;
    }
    const size_t size = std::min(piece, text.size() - fed);
    if (!reader.Feed(text.substr(fed, size))) break;
    fed += size;
  }
  if (read.status == journal::Reader::Status::Bad && reader.Fault().empty()) Fault();
  read.header = reader.header();
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 64;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const ReadJournal first = Read(text, piece);
  // The same text in one piece reads the same.
  const ReadJournal whole = Read(text, text.size() + 1);
  if (whole.status != first.status || whole.entries != first.entries) Fault();
  if (first.status != journal::Reader::Status::Ended) return 0;

  journal::Writer writer;
  std::string again = journal::Writer::HeaderText(first.header);
  for (const journal::Entry& entry : first.entries) again += writer.Add(entry);
  again += writer.Drain();
  const ReadJournal back = Read(again, again.size() + 1);
  if (back.status != journal::Reader::Status::Ended || back.entries != first.entries ||
      back.header.settings != first.header.settings || back.header.files != first.header.files ||
      back.header.startMs != first.header.startMs || back.header.program != first.header.program) {
    Fault();
  }
  return 0;
}
