// The journal: everything the game takes from outside while it runs, so that
// a game can be played again exactly, here or on another machine, from a file
// or from a live stream. docs/REPLAYS.md describes the text format.
//
// A journal is a header (the start state: the program's version, the clock at
// the start, the settings file's bytes and a hash of every picture and clip
// file) and then the answers the game was given, one after another, in the
// order it asked for them. The writer and the reader both work a piece at a
// time, so a journal can be written as the game runs and played while it is
// still arriving.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace journal {

inline constexpr std::string_view Magic = "FLARNOX-JOURNAL";
inline constexpr int FormatVersion = 1;
// The game's behaviour as journals know it: the same journal gives the same
// game in every build of one behaviour. A change that makes a journal play
// otherwise on purpose (the golden replays re-recorded) raises it, and a
// journal of another behaviour is refused at once (docs/REPLAYS.md). Journals
// that name none are of behaviour 1.
inline constexpr int Behaviour = 1;
inline constexpr int64_t DayMs = 24 * 3600 * 1000;
// Limits that keep a damaged journal from costing more than a real one could.
inline constexpr size_t MaxJournalBytes = 64u << 20;
inline constexpr size_t MaxLineBytes = 4096;
inline constexpr size_t MaxSettingsBytes = 1u << 20;
// A run on one line, and a wait, far beyond any a game makes, so that one
// short line cannot cost a replay minutes: a recording ends its runs at every
// flush, 5 s of the game's clock at most (some 5,000 looks at the keyboard and
// the clock in the headless runner; 2,872 the longest run of the golden
// journals); a run of keys is at most what the keyboard's buffer held (15);
// the longest wait is the round summary's 4 s.
inline constexpr int64_t MaxRepeat = 1'000'000;
inline constexpr int64_t MaxKeyRepeat = 10'000;
inline constexpr int64_t MaxWaitMs = 60'000;
// The most files a start state marks: the five pictures and the first clips
// by name, far more than a game directory holds; a network hello carries the
// same marks, so their lines must fit in one message.
inline constexpr size_t MaxFiles = 100;

// One file of the game directory as the recording found it.
struct FileMark {
  std::string name;
  // False when the file was not there.
  bool present = false;
  uint64_t bytes = 0;
  // SHA-256, 64 lower-case hexadecimal digits.
  std::string sha256;
  friend bool operator==(const FileMark&, const FileMark&) = default;
};

struct Header {
  // The recording program's version (the project's version).
  std::string program;
  // The recording build's identity, empty when the journal names none, and
  // the behaviour it recorded.
  std::string build;
  int behaviour = 1;
  // The day of the recording, YYYY-MM-DD, by the machine's calendar; empty
  // when it has none (the headless runner's virtual clock) or an old journal.
  std::string date;
  // The game's clock at the start: milliseconds since the midnight before it.
  int64_t startMs = 0;
  // The settings file's bytes; nothing when it was missing.
  std::optional<std::string> settings;
  // The pictures and the clips, by name.
  std::vector<FileMark> files;
};

// One answer the game was given, or one thing it did that a replay must meet
// at the same point (a wait, the end).
struct Entry {
  enum Kind : uint8_t {
    NoKey,     // KeyWaiting: no
    KeyReady,  // KeyWaiting: yes
    Key,       // NextKey: value is the character (0..255); advanceMs the time it waited for it
    Clock,     // a read of the time of day: the clock moved on by advanceMs
    Wait,      // WaitMs(value)
    Display,   // opening the display: value 1 when it could be had, 0 when not
    End,       // the program ended with exit code value
  } kind = NoKey;
  int32_t value = 0;
  int64_t advanceMs = 0;
  friend bool operator==(const Entry&, const Entry&) = default;
};

// Turns a journal into text a piece at a time. Runs of the same entry, or of
// the same pair of entries (a loop polling the clock and the keyboard), are
// kept back and written as one line with a count.
class Writer {
 public:
  // The header's text; it goes first.
  static std::string HeaderText(const Header& header);
  // Adds one entry; returns text that is now final (often none).
  std::string Add(const Entry& entry);
  // Ends the run being kept back; returns its text. Call at a flush and at the end.
  std::string Drain();

 private:
  std::vector<Entry> unit_;
  int64_t count_ = 0;
  std::vector<Entry> partial_;
  std::string Line() const;
};

// Reads a journal from text fed in pieces of any size.
class Reader {
 public:
  // Appends text. False (and Fault() says why) when the journal is already
  // known to be bad, e.g. larger than MaxJournalBytes.
  bool Feed(std::string_view text);
  // No more text will come.
  void Close();

  enum class Status {
    Ready,     // an entry (or the header) is there
    NeedMore,  // more text must be fed first
    Ended,     // the journal is over: closed after its last entry
    Bad,       // malformed: see Fault()
  };
  // Reads the header; Ready once it is whole.
  Status ReadHeader();
  const Header& header() const { return header_; }
  // The next entry, read out of its run.
  Status Next(Entry& entry);
  // A line of the form "line N: what is wrong".
  const std::string& Fault() const { return fault_; }
  // The line of the entry read last, for messages.
  int64_t LineNumber() const { return line_; }

 private:
  enum class Stage { Opening, Program, Build, Start, Settings, SettingsBytes, Files };
  bool TakeLine(std::string& line);
  Status Fail(std::string why);
  Stage stage_ = Stage::Opening;
  size_t settingsWant_ = 0;
  std::string text_;
  size_t pos_ = 0;
  size_t fed_ = 0;
  bool closed_ = false;
  bool headerDone_ = false;
  bool ended_ = false;
  int64_t line_ = 0;
  Header header_;
  std::vector<Entry> unit_;
  int64_t left_ = 0;
  size_t unitPos_ = 0;
  std::string fault_;
};

// The version of this program, as journals name it.
std::string_view ProgramVersion();
// This build's identity: a digest of the sources and data files that decide
// the game's behaviour, made at build time.
std::string_view BuildId();
// The version and the build, as a network hello names the game a peer runs:
// "3.0+0123456789abcdef". Two peers play together only on one build.
std::string ProgramBuild();

// SHA-256 of bytes, as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

// A file name a journal may hold: printable, no '/', at most 64 bytes.
bool ValidFileName(std::string_view name);
// The whole of a regular file, or nothing when it is missing, not a regular
// file or longer than limit.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, size_t limit);
// The mark of the file name in dir: its size and hash, or not present.
FileMark MarkFile(const std::filesystem::path& dir, const std::string& name);
// Names as a message lists them: "a, b, c".
std::string Joined(const std::vector<std::string>& names);

}  // namespace journal
