// Recording and replaying: two backends that wrap the real one. The recorder
// passes every question of the game to the machine and writes the answer to
// the journal; the player answers from the journal alone and leaves the
// machine only the pictures and the sound. Both are the installed backend;
// the real backend behind them still draws, sounds and ends the program.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "journal/journal.h"
#include "platform/console/backend.h"
#include "platform/console/exit_codes.h"
#include "platform/files/file_handle.h"

// Exit codes of a replay that cannot go on, apart from the game's own.
inline constexpr int JournalBad = 80;      // malformed, oversized or unreadable
inline constexpr int JournalCut = 81;      // ends before the game does
inline constexpr int FilesDiffer = 82;     // other settings, pictures, clips or program
inline constexpr int JournalAstray = 83;   // the game asks for another thing than the journal holds
inline constexpr int OtherBehaviour = 84;  // made by a build whose game plays journals otherwise
// The exit code of a recording whose journal cannot be written whole.
inline constexpr int JournalUnwritten = OutputRefused;

// Where a recorder's text goes: a file, a network peer.
class JournalSink {
 public:
  virtual ~JournalSink() = default;
  virtual void Write(std::string_view text) = 0;
  // The text so far must now reach its reader: false when it cannot, and
  // never will.
  virtual bool Flush() { return true; }
  // Why Flush failed, for the one line that says so.
  virtual std::string Fault() const { return {}; }
};

class FileSink final : public JournalSink {
 public:
  // A new journal at path; nothing when it cannot be made, with why. It is
  // never written through a link nor over a file that is there, unless
  // replace and that file is a regular file: then it is written beside and
  // renamed over it once its header is whole, so the old file stays until a
  // journal takes its place.
  static std::unique_ptr<FileSink> Create(const std::string& path, bool replace, std::string& why);
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  ~FileSink() override;
  void Write(std::string_view text) override;
  // Writes what was written since the last flush, whole or not at all: a
  // write that fails is cut off again, so the file always holds a journal
  // that ends at a flush.
  bool Flush() override;
  std::string Fault() const override { return fault_; }

 private:
  FileSink(int fd, std::string path, std::string temporary)
      : fd_(fd), path_(std::move(path)), temporary_(std::move(temporary)) {}
  int fd_;
  std::string path_;
  // The name it is written under until renamed to path_; empty once it is.
  std::string temporary_;
  std::string pending_;
  int64_t wholeBytes_ = 0;
  std::string fault_;
};

// Where a player's text comes from.
class JournalSource {
 public:
  virtual ~JournalSource() = default;
  // Waits until more of the journal is there and appends it to text; false
  // when no more will ever come.
  virtual bool More(std::string& text) = 0;
  // The recording ended there from outside its game (its window closed, its
  // script ran out, a stop signal) with code: the code the replay ends with.
  virtual int EndedOutside(int code) { return code; }
};

class FileSource final : public JournalSource {
 public:
  // Empty, with why, when the file cannot be opened. A journal is a regular
  // file: a pipe or a device is refused at once instead of waited on.
  static std::unique_ptr<FileSource> Open(const std::string& path, std::string& why);
  bool More(std::string& text) override;

 private:
  explicit FileSource(File file) : file_(std::move(file)) {}
  File file_;
};

struct RecordingOptions {
  // The least step of the clock the game is told of: a read sooner than this
  // after the last one, and within the same second, is answered with the
  // time of the last. 1 on the headless clock, which moves only as the game
  // goes; 1000 in the window, whose clock never stands still, so that a loop
  // polling it is written once a second instead of at every look.
  int64_t clockStepMs = 1;
  // Besides when the game waits for a key, runs a program or ends, the
  // journal is flushed when the game's clock has moved on so far.
  int64_t flushEveryMs = 5000;
  // Starts the one line said when the journal cannot be written.
  std::string programName = "flarnox";
};

class RecordingBackend final : public ForwardingBackend {
 public:
  // header carries the start state (session::ReadStartState) and the program's
  // version; the clock at the start is taken here. sink may be null: then
  // nothing is written and only the game's clock is kept.
  RecordingBackend(Backend& inner, JournalSink* sink, journal::Header header,
                   RecordingOptions options = {});

  // The game's clock: the time of day the game was last told, moved on by its
  // waits since. Milliseconds since the midnight before the start.
  int64_t GameClockMs() const { return gameMs_; }
  void Flush();

  bool OpenDisplay() override;
  bool KeyWaiting() override;
  uint8_t NextKey() override;
  void Wait(int ms) override;
  int64_t TimeOfDayMs() override;
  int64_t PeekClockMs() override { return gameMs_ % journal::DayMs; }
  // The game's clock is the recording's own: a replay's is not passed on.
  void ReplayClock(int64_t) override {}
  void Run(const std::string& program, const std::vector<std::string>& args) override;
  [[noreturn]] void Exit(int code) override;

 private:
  void Add(const journal::Entry& entry);
  // The journal cannot be written whole: says so and ends the program.
  [[noreturn]] void Unwritten();
  // The machine's time of day as a time since the midnight before the start.
  int64_t Unwrapped(int64_t timeOfDayMs) const;
  // Moves the game's clock to the machine's when it is a step or a second on.
  int64_t Advance(int64_t machineMs);

  JournalSink* sink_;
  RecordingOptions options_;
  journal::Writer writer_;
  int64_t gameMs_ = 0;
  int64_t flushedAtMs_ = 0;
};

struct ReplayOptions {
  // Starts the one line said when the replay cannot go on ("flarnox: game.jnl").
  std::string programName = "flarnox";
};

class ReplayBackend final : public ForwardingBackend {
 public:
  ReplayBackend(Backend& inner, JournalSource& source, ReplayOptions options = {});

  // Reads the header. False when it cannot be read: the line is said and
  // the code is in code.
  bool Start(int& code, std::string& fault);
  const journal::Header& header() const { return reader_.header(); }
  int64_t GameClockMs() const { return gameMs_; }

  bool OpenDisplay() override;
  void Look() override {}
  void BlockForKey() override {}
  bool KeyWaiting() override;
  uint8_t NextKey() override;
  void Wait(int ms) override;
  int64_t TimeOfDayMs() override;
  int64_t PeekClockMs() override { return gameMs_ % journal::DayMs; }
  // The journal sets the game's clock: it tells the machine, never hears of it.
  void ReplayClock(int64_t) override {}
  [[noreturn]] void Exit(int code) override;

 private:
  // The next entry, which must be of this kind; a replay that cannot go on ends here.
  journal::Entry Take(journal::Entry::Kind kind, std::string_view asked);
  [[noreturn]] void Stop(int code, const std::string& why);
  void Advance(int64_t ms);

  JournalSource& source_;
  ReplayOptions options_;
  journal::Reader reader_;
  int64_t gameMs_ = 0;
  uint32_t answers_ = 0;
};
