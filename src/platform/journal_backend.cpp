/*
 * Records what the outside world tells a game as journal entries, and plays them back.
 * RecordingBackend passes calls to the inner backend and notes the answers; ReplayBackend answers
 * the same calls from the journal and stops the program when the game asks for something other
 * than the next entry. Both keep a game clock, gameMs_, moved by waits and by the advances stored
 * with keys and clock reads, so that a replayed game reads the same times. A replay must begin
 * with a successful Start, which reads the header and sets that clock.
 */
#include "platform/journal_backend.h"

#include <cstdlib>
#include <utility>

namespace {

using journal::Entry;

// A player looks at the machine's own events (the window's) this often, so
// that a long run of answers keeps the window alive.
constexpr uint32_t LookEveryAnswers = 256;
constexpr size_t ReadChunkBytes = 65536;

// Worded to end the sentence "where the journal holds ..." in the messages of Take, Wait and Exit.
std::string Described(const Entry& entry) {
  switch (entry.kind) {
    case Entry::NoKey:
    case Entry::KeyReady:
      return "a look at the keyboard";
    case Entry::Key:
      return "a key";
    case Entry::Clock:
      return "a clock read";
    case Entry::Wait:
      return "a wait of " + std::to_string(entry.value) + " ms";
    case Entry::Display:
      return "the display's opening";
    case Entry::End:
      return "the program's end (code " + std::to_string(entry.value) + ")";
  }
  return {};
}

}  // namespace

std::unique_ptr<FileSink> FileSink::Create(const std::string& path) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return nullptr;
  return std::unique_ptr<FileSink>(new FileSink(std::move(file)));
}

void FileSink::Write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), file_.get());
}

void FileSink::Flush() {
  std::fflush(file_.get());
}

std::unique_ptr<FileSource> FileSource::Open(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return nullptr;
  return std::unique_ptr<FileSource>(new FileSource(std::move(file)));
}

// Appends, so text keeps what it already held. False means nothing was read, whether at the end of
// the file or on a failed read.
bool FileSource::More(std::string& text) {
  char chunk[ReadChunkBytes];
  const size_t got = std::fread(chunk, 1, sizeof chunk, file_.get());
  text.append(chunk, got);
  return got > 0;
}

RecordingBackend::RecordingBackend(Backend& inner, JournalSink* sink, journal::Header header,
                                   RecordingOptions options)
    : ForwardingBackend(inner), sink_(sink), options_(options) {
  // Whatever startMs the caller set is replaced: the replay must start its clock from the same
  // time of day as this recording.
  header.startMs = inner_.PeekClockMs() % journal::DayMs;
  gameMs_ = header.startMs;
  flushedAtMs_ = gameMs_;
  if (sink_) {
    sink_->Write(journal::Writer::HeaderText(header));
    sink_->Flush();
  }
}

void RecordingBackend::Flush() {
  flushedAtMs_ = gameMs_;
  if (!sink_) return;
  // The writer can hold entries back (its Add may return no text), so they are drained before the
  // sink is flushed.
  sink_->Write(writer_.Drain());
  sink_->Flush();
}

void RecordingBackend::Add(const Entry& entry) {
  if (!sink_) return;
  if (const std::string text = writer_.Add(entry); !text.empty()) sink_->Write(text);
  // The interval is counted in game time, so it passes only as waits, keys and clock reads move
  // gameMs_.
  if (gameMs_ - flushedAtMs_ >= options_.flushEveryMs) Flush();
}

// Puts a time of day on the game's running clock, which keeps growing past midnight. With the game
// at 86,399,000 ms (23:59:59), a reading of 500 first gives 500, more than half a day behind, and
// so becomes 86,400,500. A reading only slightly behind stays behind, and Advance then answers 0.
int64_t RecordingBackend::Unwrapped(int64_t timeOfDayMs) const {
  int64_t ms = gameMs_ - gameMs_ % journal::DayMs + timeOfDayMs;
  // A time of day far below the game's clock has passed midnight.
  if (ms < gameMs_ - journal::DayMs / 2) ms += journal::DayMs;
  return ms;
}

// Moves the game clock to the machine's and returns the step, or 0 for a step too small to record.
// With clockStepMs at 50, going from 10,100 to 10,120 is held back, but 10,990 to 11,005 is taken
// because the second changes. Held time is not lost: gameMs_ stays put, so the next call measures
// from the same point.
int64_t RecordingBackend::Advance(int64_t machineMs) {
  if (machineMs <= gameMs_) return 0;
  if (machineMs - gameMs_ < options_.clockStepMs && machineMs / 1000 == gameMs_ / 1000) return 0;
  const int64_t advance = machineMs - gameMs_;
  gameMs_ = machineMs;
  return advance;
}

bool RecordingBackend::OpenDisplay() {
  const bool opened = inner_.OpenDisplay();
  Add({Entry::Display, opened ? 1 : 0});
  return opened;
}

bool RecordingBackend::KeyWaiting() {
  const bool waiting = inner_.KeyWaiting();
  Add({waiting ? Entry::KeyReady : Entry::NoKey});
  return waiting;
}

uint8_t RecordingBackend::NextKey() {
  // Asked before the read, which may take the last key out of the buffer. Only a key that had to
  // be waited for carries an advance.
  const bool waits = BufferedKeys() == 0;
  const uint8_t key = inner_.NextKey();
  const int64_t advance = waits ? Advance(Unwrapped(inner_.PeekClockMs())) : 0;
  Add({Entry::Key, key, advance});
  // A game waiting for a key is a moment at which a crash would lose most.
  if (waits) Flush();
  return key;
}

void RecordingBackend::Wait(int ms) {
  // The clock and the entry go first, so that anything recorded during the inner wait comes after
  // it in the journal.
  gameMs_ += ms;
  Add({Entry::Wait, ms});
  inner_.Wait(ms);
}

int64_t RecordingBackend::TimeOfDayMs() {
  const int64_t machine = Unwrapped(inner_.TimeOfDayMs());
  Add({Entry::Clock, 0, Advance(machine)});
  // The game gets its own clock, not the machine's: a step that Advance held back is not in the
  // journal, and a replay could not repeat it.
  return gameMs_ % journal::DayMs;
}

void RecordingBackend::Run(const std::string& program, const std::vector<std::string>& args) {
  // Entries so far are written out before another program takes over; the run itself gets no
  // entry.
  Flush();
  inner_.Run(program, args);
}

void RecordingBackend::Exit(int code) {
  Add({Entry::End, code});
  Flush();
  inner_.Exit(code);
  // Backends end the program in Exit; this only tells the compiler.
  std::exit(code);
}

ReplayBackend::ReplayBackend(Backend& inner, JournalSource& source, ReplayOptions options)
    : ForwardingBackend(inner), source_(source), options_(std::move(options)) {}

bool ReplayBackend::Start(int& code, std::string& fault) {
  for (;;) {
    // A break leaves the switch for the failure lines below; only continue goes round again. When
    // the source runs dry, Close lets the next ReadHeader give its verdict.
    switch (reader_.ReadHeader()) {
      case journal::Reader::Status::Ready:
        gameMs_ = reader_.header().startMs;
        inner_.ReplayClock(gameMs_);
        return true;
      case journal::Reader::Status::NeedMore: {
        std::string text;
        if (!source_.More(text)) {
          reader_.Close();
        } else if (!reader_.Feed(text)) {
          break;
        }
        continue;
      }
      case journal::Reader::Status::Ended:
      case journal::Reader::Status::Bad:
        break;
    }
    code = JournalBad;
    fault = reader_.Fault();
    return false;
  }
}

// Returns the next entry for a request of the given kind, fetching text whenever the reader runs
// short. It ends the program with JournalBad for an unreadable journal, JournalCut for one that
// runs out and JournalAstray for an entry that does not fit, so callers need not check for
// failure.
journal::Entry ReplayBackend::Take(Entry::Kind kind, std::string_view asked) {
  if (++answers_ % LookEveryAnswers == 0) inner_.Look();
  Entry entry;
  for (;;) {
    const auto status = reader_.Next(entry);
    if (status == journal::Reader::Status::Ready) break;
    if (status == journal::Reader::Status::NeedMore) {
      std::string text;
      if (!source_.More(text)) {
        reader_.Close();
      } else if (!reader_.Feed(text)) {
        Stop(JournalBad, reader_.Fault());
      }
      continue;
    }
    if (status == journal::Reader::Status::Ended) {
      Stop(JournalCut, "the journal ends after line " + std::to_string(reader_.LineNumber()) +
                           ", before the game does");
    }
    Stop(JournalBad, reader_.Fault());
  }
  // The recording ended there from outside the game (its window closed, its
  // script ran out): so does the replay, through the installed backend as the
  // recording did, so that a log kept around the player sees the end.
  if (entry.kind == Entry::End && kind != Entry::End) CurrentBackend().Exit(entry.value);
  // KeyWaiting asks with NoKey for either outcome of a look, and reads the answer from the kind it
  // gets back.
  const bool fits = entry.kind == kind || (kind == Entry::NoKey && entry.kind == Entry::KeyReady);
  if (!fits) {
    Stop(JournalAstray, "line " + std::to_string(reader_.LineNumber()) + ": the game " +
                            std::string(asked) + " where the journal holds " + Described(entry));
  }
  return entry;
}

void ReplayBackend::Stop(int code, const std::string& why) {
  const std::string line = options_.programName + ": " + why + "\n";
  std::fputs(line.c_str(), stderr);
  // This goes to the inner backend because ReplayBackend's own Exit would read a further entry and
  // could call Stop again.
  inner_.Exit(code);
  // Backends end the program in Exit; this only tells the compiler.
  std::exit(code);
}

void ReplayBackend::Advance(int64_t ms) {
  if (ms <= 0) return;
  gameMs_ += ms;
  inner_.ReplayClock(gameMs_);
}

bool ReplayBackend::OpenDisplay() {
  // The game is told what happened at the recording; the inner display is opened only if it opened
  // then.
  const bool opened = Take(Entry::Display, "opens the display").value == 1;
  if (opened) inner_.OpenDisplay();
  return opened;
}

bool ReplayBackend::KeyWaiting() {
  return Take(Entry::NoKey, "looks at the keyboard").kind == Entry::KeyReady;
}

uint8_t ReplayBackend::NextKey() {
  const Entry entry = Take(Entry::Key, "reads a key");
  Advance(entry.advanceMs);
  return static_cast<uint8_t>(entry.value);
}

void ReplayBackend::Wait(int ms) {
  const Entry entry = Take(Entry::Wait, "waits " + std::to_string(ms) + " ms");
  // Take compares kinds only. A wait of another length would set the two game clocks apart, so it
  // counts as astray too.
  if (entry.value != ms) {
    Stop(JournalAstray, "line " + std::to_string(reader_.LineNumber()) + ": the game waits " +
                            std::to_string(ms) + " ms where the journal holds " + Described(entry));
  }
  gameMs_ += ms;
  inner_.Wait(ms);
}

int64_t ReplayBackend::TimeOfDayMs() {
  Advance(Take(Entry::Clock, "reads the clock").advanceMs);
  return gameMs_ % journal::DayMs;
}

// Reads one more entry to check that the recording ended here with the same code. It cannot use
// Take, which stops the program when the journal runs out.
void ReplayBackend::Exit(int code) {
  Entry entry;
  auto status = reader_.Next(entry);
  while (status == journal::Reader::Status::NeedMore) {
    std::string text;
    if (!source_.More(text)) {
      reader_.Close();
    } else if (!reader_.Feed(text)) {
      break;
    }
    status = reader_.Next(entry);
  }
  // A journal without its End entry is accepted, as nothing in it contradicts the game. The reader
  // can also have ended because Take already consumed the End before passing the exit on.
  const bool cut = status == journal::Reader::Status::Ended;
  const bool same =
      status == journal::Reader::Status::Ready && entry.kind == Entry::End && entry.value == code;
  if (!cut && !same) {
    Stop(JournalAstray,
         "line " + std::to_string(reader_.LineNumber()) + ": the game ends with code " +
             std::to_string(code) + " where the journal holds " +
             (status == journal::Reader::Status::Ready ? Described(entry) : reader_.Fault()));
  }
  inner_.Exit(code);
  // Backends end the program in Exit; this only tells the compiler.
  std::exit(code);
}
