// The journal's text: what the writer makes of entries, that the reader reads
// it back in pieces of any size, and the one-line faults of bad journals.
#include "journal/journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using journal::Entry;
using Status = journal::Reader::Status;

// Tick is a clock entry whose third field is 1, written "c+1"; Clock leaves that field at 0 and is
// written "c".
const Entry No{Entry::NoKey}, Yes{Entry::KeyReady}, Clock{Entry::Clock}, Tick{Entry::Clock, 0, 1};
// The time waited is written after a plus sign, as in "k0+812", and left out when it is 0.
Entry Key(int ch, int64_t waited = 0) {
  return {Entry::Key, ch, waited};
}
Entry Wait(int ms) {
  return {Entry::Wait, ms};
}

// Joins what the Add calls return with what Drain gives at the end. Drain is needed because a
// run's count stands after its entries and is not known until the run stops.
std::string Written(const std::vector<Entry>& entries) {
  journal::Writer writer;
  std::string text;
  for (const Entry& entry : entries) text += writer.Add(entry);
  return text + writer.Drain();
}

const std::string Header =
    "FLARNOX-JOURNAL 1\nprogram 3.0\nstart 43200000\nsettings missing\nbegin\n";

struct ReadBack {
  Status status;
  std::vector<Entry> entries;
  std::string fault;
};

// Asks for an entry first and feeds a piece only when the reader says NeedMore. Once the text is
// used up it closes the reader instead, and the loop goes on until the status is Ended or Bad.
// Entries read before a fault are kept.
ReadBack Read(const std::string& text, size_t piece) {
  journal::Reader reader;
  ReadBack read;
  size_t fed = 0;
  Entry entry;
  for (;;) {
    read.status = reader.Next(entry);
    if (read.status == Status::Ready) {
      read.entries.push_back(entry);
      continue;
    }
    if (read.status != Status::NeedMore) break;
    if (fed == text.size()) {
      reader.Close();
      continue;
    }
    reader.Feed(text.substr(fed, piece));
    // The last piece may be short: with 10 bytes and pieces of 7, fed goes to 7 and then to 10,
    // not 14, so the test for the end above is met exactly.
    fed += std::min(piece, text.size() - fed);
  }
  read.fault = reader.Fault();
  return read;
}

TEST(JournalText, RunsOfOneOrTwoEntriesAreWrittenOnceWithTheirCount) {
  // A count repeats the whole line, so "c+1 n *3" stands for six entries. In the third case the
  // last wait is followed by Yes, not No; the run therefore stops at 2 and "w125 y" gets a line of
  // its own.
  const struct {
    std::vector<Entry> entries;
    std::string text;
  } cases[] = {
      {{No, No, No}, "n *3\n"},
      {{Tick, No, Tick, No, Tick, No}, "c+1 n *3\n"},
      {{Wait(125), No, Wait(125), No, Wait(125), Yes, Key(32)}, "w125 n *2\nw125 y\nk32\n"},
      {{Key(0, 812), Key(72), Clock, Clock}, "k0+812 k72\nc *2\n"},
      {{Clock, No, Clock, {Entry::End, 99}}, "c n\nc\nx99\n"},
      {{{Entry::Display, 1}, No, {Entry::End, 0}}, "d1 n\nx0\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Written(c.entries), c.text);
    // Fed a byte at a time, as from a stream, or whole.
    for (const size_t piece : {size_t{1}, size_t{7}, size_t{1} << 20}) {
      const ReadBack back = Read(Header + c.text, piece);
      EXPECT_EQ(back.status, Status::Ended) << c.text << back.fault;
      EXPECT_EQ(back.entries, c.entries) << c.text;
    }
  }
}

TEST(JournalText, ARunLongerThanALineMayHoldGoesOnOnTheNext) {
  const struct {
    std::vector<Entry> unit;
    int64_t limit;
  } cases[] = {
      {{Tick, No}, journal::MaxRepeat},
      {{Key(0), Key(80)}, journal::MaxKeyRepeat},
  };
  for (const auto& c : cases) {
    std::vector<Entry> entries;
    // The loop adds limit + 1 units, one more than a line may count. For the keys that is 10001
    // pairs: "k0 k80 *10000" and then a plain "k0 k80", hence two line ends.
    for (int64_t i = 0; i <= c.limit; ++i)
      entries.insert(entries.end(), c.unit.begin(), c.unit.end());
    const std::string text = Written(entries);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text.substr(0, 100);
    EXPECT_NE(text.find(" *" + std::to_string(c.limit) + "\n"), std::string::npos);
    const ReadBack back = Read(Header + text, 1 << 20);
    EXPECT_EQ(back.status, Status::Ended) << back.fault;
    EXPECT_EQ(back.entries, entries);
  }
}

TEST(JournalText, TheHeaderKeepsTheSettingsBytesAndTheFileMarks) {
  journal::Header header;
  header.program = "3.0";
  header.build = "0123456789abcdef";
  header.behaviour = 7;
  header.date = "2026-12-20";
  // The last millisecond of a day, the highest start allowed; 86400000 is among the faults below.
  header.startMs = 86'399'999;
  header.settings = std::string("Player 1 (red)\r\n0 6 0\r\n100% \x01\xFF", 28);
  header.files = {{"flarnox.tk0", true, 48001, std::string(64, 'a')},
                  {"flarnox.tk1", false, 0, ""}};
  journal::Reader reader;
  reader.Feed(journal::Writer::HeaderText(header));
  ASSERT_EQ(reader.ReadHeader(), Status::Ready) << reader.Fault();
  EXPECT_EQ(reader.header().program, header.program);
  EXPECT_EQ(reader.header().startMs, header.startMs);
  EXPECT_EQ(reader.header().settings, header.settings);
  EXPECT_EQ(reader.header().files, header.files);
  EXPECT_EQ(reader.header().build, header.build);
  EXPECT_EQ(reader.header().behaviour, header.behaviour);
  EXPECT_EQ(reader.header().date, header.date);
}

TEST(JournalText, ABadJournalEndsWithOneLineSayingWhereAndWhat) {
  // Faults are compared by their beginning, so a row may leave out the end of a message. Header
  // rows name the line that broke the order: after a date line a build line is too late, and the
  // reader asks for the start. In the settings row 3 bytes are announced and 4 follow.
  const struct {
    std::string text, fault;
  } cases[] = {
      {"garbage\n", "line 1: not a Flarnox journal"},
      {"FLARNOX-JOURNAL 2\n", "line 1: format version 2 is not known"},
      {"FLARNOX-JOURNAL 1\nstart 0\n", "line 2: expected 'program VERSION'"},
      {"FLARNOX-JOURNAL 1\nprogram 3.0\nstart 86400000\n", "line 3: expected 'start MS'"},
      {"FLARNOX-JOURNAL 1\nprogram 3.0\nbuild abc\n", "line 3: expected 'build ID BEHAVIOUR'"},
      {"FLARNOX-JOURNAL 1\nprogram 3.0\nbuild abc 0\n", "line 3: expected 'build ID BEHAVIOUR'"},
      {"FLARNOX-JOURNAL 1\nprogram 3.0\ndate 2026-1-1\n", "line 3: expected 'date YYYY-MM-DD'"},
      {"FLARNOX-JOURNAL 1\nprogram 3.0\ndate 2026-01-01\nbuild a 1\n",
       "line 4: expected 'start MS'"},
      {"FLARNOX-JOURNAL 1\nprogram 3.0\nstart 0\nsettings 3\n> abcd\n",
       "line 5: the settings file's bytes are more than announced"},
      {"FLARNOX-JOURNAL 1\nprogram 3.0\nstart 0\nsettings 2\n> %G0\n",
       "line 5: expected a '> ' line"},
      {"FLARNOX-JOURNAL 1\nprogram 3.0\n", "line 3: the journal ends inside its header"},
      {Header + "c n y\n", "line 6: a line holds one or two entries"},
      {Header + "k256\n", "line 6: 'k256' is not an entry"},
      {Header + "w0\n", "line 6: 'w0' is not an entry"},
      {Header + "c+01\n", "line 6: 'c+01' is not an entry"},
      {Header + "n *1\n", "line 6: a count '*N' wants N from 2"},
      {Header + "n *100000001\n", "line 6: a count '*N' wants N from 2"},
      {Header + "c+1 n *1000001\n", "line 6: a count '*N' wants N from 2 to 1000000"},
      {Header + "k0 k80 *10001\n", "line 6: a count '*N' wants N from 2 to 10000 in a run of keys"},
      {Header + "w60001\n", "line 6: a wait of 60001 ms, longer than any the game makes"},
      {Header + "x0 *2\n", "line 6: the program's end must stand alone"},
      {Header + "x0\nn\n", "line 7: a line after the program's end"},
      {Header + "n\tn\n", "line 6: a character that is not printable ASCII"},
      {Header + std::string(5000, 'n') + "\n", "line 6: a line is longer than 4096 bytes"},
  };
  for (const auto& c : cases) {
    // Pieces of 3 bytes split most lines, so the line number in a fault must not depend on how the
    // text arrived.
    const ReadBack read = Read(c.text, 3);
    EXPECT_EQ(read.status, Status::Bad) << c.text;
    EXPECT_TRUE(read.fault.starts_with(c.fault)) << read.fault << " for " << c.text;
    EXPECT_EQ(read.fault.find('\n'), std::string::npos);
  }
}

TEST(JournalText, AJournalCutShortEndsAfterItsLastWholeLine) {
  // "k1" has no line end and might be the start of "k13", so it is dropped instead of read as key
  // 1. The cut itself is no fault: the status is Ended, not Bad.
  const ReadBack read = Read(Header + "c+1 n *3\nk1", 5);
  EXPECT_EQ(read.status, Status::Ended);
  EXPECT_EQ(read.entries, (std::vector<Entry>{Tick, No, Tick, No, Tick, No}));
}

TEST(JournalText, AJournalLargerThanTheLimitIsRefusedAsItArrives) {
  journal::Reader reader;
  EXPECT_TRUE(reader.Feed(Header));
  // The header is already in, so this piece, as long as the whole limit, takes the total over it
  // by the header's length. Feed reports that at once, and Next then gives Bad.
  EXPECT_FALSE(reader.Feed(std::string(journal::MaxJournalBytes, '\n')));
  Entry entry;
  EXPECT_EQ(reader.Next(entry), Status::Bad);
  EXPECT_NE(reader.Fault().find("larger than 64 MiB"), std::string::npos) << reader.Fault();
}

}  // namespace
