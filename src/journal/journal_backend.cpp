#include "journal/journal_backend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/files/regular_file.h"
#include "platform/signals/stop_signals.h"

namespace {

using journal::Entry;

// A player looks at the machine's own events (the window's) this often, so
// that a long run of answers keeps the window alive.
constexpr uint32_t LookEveryAnswers = 256;
constexpr size_t ReadChunkBytes = 65536;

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

std::unique_ptr<FileSink> FileSink::Create(const std::string& path, bool replace,
                                           std::string& why) {
  std::string temporary;
  int fd = -1;
  struct stat there {};
  if (replace && lstat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
    // Only a journal or another plain file is written over, never a link,
    // a device, a pipe or a folder.
    why = path + " is not a regular file";
    return nullptr;
  }
  if (replace) {
    temporary = path + ".XXXXXX";
    fd = mkostemp(temporary.data(), O_CLOEXEC);
  } else {
    // O_EXCL makes a new file or fails: never a link followed, a file
    // overwritten, or a pipe waited on.
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  }
  if (fd < 0) {
    why = errno == EEXIST ? path + " is there already (--force writes over it)"
                          : path + ": " + std::strerror(errno);
    return nullptr;
  }
  if (replace) fchmod(fd, 0644);
  return std::unique_ptr<FileSink>(new FileSink(fd, path, std::move(temporary)));
}

FileSink::~FileSink() {
  close(fd_);
  // A journal replacing another that never got its header leaves the old one.
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

void FileSink::Write(std::string_view text) {
  pending_ += text;
}

bool FileSink::Flush() {
  if (!fault_.empty()) return false;
  size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t wrote = write(fd_, pending_.data() + done, pending_.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      fault_ = path_ + ": " + (wrote < 0 ? std::strerror(errno) : "nothing written");
      // What this flush wrote goes again, so the file still ends at a flush;
      // a journal that never got its header goes altogether.
      if (wholeBytes_ == 0) {
        unlink(temporary_.empty() ? path_.c_str() : temporary_.c_str());
        temporary_.clear();
      } else if (ftruncate(fd_, wholeBytes_) != 0) {
        fault_ += "; it may end in a cut line";
      }
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  wholeBytes_ += static_cast<int64_t>(pending_.size());
  pending_.clear();
  if (!temporary_.empty()) {
    if (rename(temporary_.c_str(), path_.c_str()) != 0) {
      fault_ = path_ + ": " + std::strerror(errno);
      return false;
    }
    temporary_.clear();
  }
  return true;
}

std::unique_ptr<FileSource> FileSource::Open(const std::string& path, std::string& why) {
  int error = 0;
  const int fd = OpenRegularFile(path, error);
  if (fd < 0) {
    why = error == 0 ? "it is not a regular file" : std::strerror(error);
    return nullptr;
  }
  File file(fdopen(fd, "rb"));
  if (!file) {
    why = std::strerror(errno);
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<FileSource>(new FileSource(std::move(file)));
}

bool FileSource::More(std::string& text) {
  char chunk[ReadChunkBytes];
  const size_t got = std::fread(chunk, 1, sizeof chunk, file_.get());
  text.append(chunk, got);
  return got > 0;
}

RecordingBackend::RecordingBackend(Backend& inner, JournalSink* sink, journal::Header header,
                                   RecordingOptions options)
    : ForwardingBackend(inner), sink_(sink), options_(options) {
  header.startMs = inner_.PeekClockMs() % journal::DayMs;
  gameMs_ = header.startMs;
  flushedAtMs_ = gameMs_;
  if (sink_) {
    sink_->Write(journal::Writer::HeaderText(header));
    if (!sink_->Flush()) Unwritten();
  }
}

void RecordingBackend::Flush() {
  flushedAtMs_ = gameMs_;
  if (!sink_) return;
  sink_->Write(writer_.Drain());
  if (!sink_->Flush()) Unwritten();
}

void RecordingBackend::Unwritten() {
  const std::string why = sink_->Fault();
  // Nothing more goes to it, also not the end that Exit would write.
  sink_ = nullptr;
  std::fprintf(stderr, "%s: cannot write the journal %s\n", options_.programName.c_str(),
               why.c_str());
  inner_.Exit(JournalUnwritten);
  std::exit(JournalUnwritten);
}

void RecordingBackend::Add(const Entry& entry) {
  if (!sink_) return;
  if (const std::string text = writer_.Add(entry); !text.empty()) sink_->Write(text);
  if (gameMs_ - flushedAtMs_ >= options_.flushEveryMs) Flush();
}

int64_t RecordingBackend::Unwrapped(int64_t timeOfDayMs) const {
  int64_t ms = gameMs_ - gameMs_ % journal::DayMs + timeOfDayMs;
  // A time of day far below the game's clock has passed midnight.
  if (ms < gameMs_ - journal::DayMs / 2) ms += journal::DayMs;
  return ms;
}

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
  const bool waits = BufferedKeys() == 0;
  const uint8_t key = inner_.NextKey();
  const int64_t advance = waits ? Advance(Unwrapped(inner_.PeekClockMs())) : 0;
  Add({Entry::Key, key, advance});
  // A game waiting for a key is a moment at which a crash would lose most.
  if (waits) Flush();
  return key;
}

void RecordingBackend::Wait(int ms) {
  gameMs_ += ms;
  Add({Entry::Wait, ms});
  inner_.Wait(ms);
}

int64_t RecordingBackend::TimeOfDayMs() {
  const int64_t machine = Unwrapped(inner_.TimeOfDayMs());
  Add({Entry::Clock, 0, Advance(machine)});
  return gameMs_ % journal::DayMs;
}

void RecordingBackend::Run(const std::string& program, const std::vector<std::string>& args) {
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
  if (entry.kind == Entry::End && kind != Entry::End)
    CurrentBackend().Exit(source_.EndedOutside(entry.value));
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

void ReplayBackend::Exit(int code) {
  // A stop signal ends the replay from outside its game, wherever the
  // journal stands, without waiting for more of it.
  if (StopSignalEnding() != 0) {
    inner_.Exit(code);
    std::exit(code);
  }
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
