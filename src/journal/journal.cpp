/*
 * Writes and reads a journal as text: a header describing the program, its settings and files,
 * then lines of one or two entries with an optional repeat count. Writer folds entries into such
 * lines as they arrive and hands back finished text, so a last Drain is needed to get what it
 * still holds. Reader takes text in pieces through Feed, parses the header in stages and then
 * unrolls the lines one entry at a time; its first fault is final. The helpers at the end identify
 * builds and files.
 */
#include "journal/journal.h"

#include <nettle/sha2.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include "build_id.h"

namespace journal {

namespace {

constexpr int64_t MaxAdvanceMs = 1'000'000'000;
constexpr size_t EscapedLineBytes = 76;

// The inverse of ParseToken: a key of value 65 that advances the clock by 12 ms becomes "k65+12".
std::string Token(const Entry& entry) {
  const auto advance = [&entry] {
    // An advance of 0 is left out, since ParseToken refuses "+0"; each entry thus has one
    // spelling.
    return entry.advanceMs > 0 ? "+" + std::to_string(entry.advanceMs) : std::string();
  };
  switch (entry.kind) {
    case Entry::NoKey:
      return "n";
    case Entry::KeyReady:
      return "y";
    case Entry::Key:
      return "k" + std::to_string(entry.value) + advance();
    case Entry::Clock:
      return "c" + advance();
    case Entry::Wait:
      return "w" + std::to_string(entry.value);
    case Entry::Display:
      return "d" + std::to_string(entry.value);
    case Entry::End:
      return "x" + std::to_string(entry.value);
  }
  return {};
}

// A decimal number of digits only, no sign, no leading zeros beyond a lone 0.
bool Number(std::string_view text, int64_t limit, int64_t& value) {
  // At most 18 digits, so the value fits an int64_t and from_chars cannot overflow.
  if (text.empty() || text.size() > 18 || (text.size() > 1 && text[0] == '0')) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value <= limit;
}

// Splits a token into its letter, a number and an advance after "+". Only keys and clock readings
// may carry an advance; a stray number, sign or empty part makes the whole token invalid.
std::optional<Entry> ParseToken(std::string_view token) {
  if (token.empty()) return std::nullopt;
  Entry entry;
  const std::string_view rest = token.substr(1);
  std::string_view number = rest, advance;
  if (const size_t plus = rest.find('+'); plus != std::string_view::npos) {
    number = rest.substr(0, plus);
    advance = rest.substr(plus + 1);
    // Number refuses empty text, so a bare trailing "+" as in "k65+" fails here too.
    if (!Number(advance, MaxAdvanceMs, entry.advanceMs) || entry.advanceMs == 0) {
      return std::nullopt;
    }
  }
  const bool advances = !advance.empty();
  int64_t value = 0;
  switch (token[0]) {
    case 'n':
    case 'y':
      if (!rest.empty()) return std::nullopt;
      entry.kind = token[0] == 'n' ? Entry::NoKey : Entry::KeyReady;
      return entry;
    case 'c':
      if (!number.empty()) return std::nullopt;
      entry.kind = Entry::Clock;
      return entry;
    case 'k':
      entry.kind = Entry::Key;
      if (!Number(number, 255, value)) return std::nullopt;
      break;
    case 'w':
      entry.kind = Entry::Wait;
      if (advances || !Number(number, INT32_MAX, value) || value == 0) return std::nullopt;
      break;
    case 'd':
      entry.kind = Entry::Display;
      if (advances || !Number(number, 1, value)) return std::nullopt;
      break;
    case 'x':
      entry.kind = Entry::End;
      if (advances || !Number(number, 255, value)) return std::nullopt;
      break;
    default:
      return std::nullopt;
  }
  entry.value = static_cast<int32_t>(value);
  return entry;
}

// The longest run a line may hold of these entries.
int64_t RunLimit(const std::vector<Entry>& unit) {
  const bool keys =
      std::any_of(unit.begin(), unit.end(), [](const Entry& e) { return e.kind == Entry::Key; });
  return keys ? MaxKeyRepeat : MaxRepeat;
}

bool Printable(char c) {
  return c >= '!' && c <= '~';
}

std::string Escaped(std::string_view bytes) {
  constexpr char Hex[] = "0123456789ABCDEF";
  std::string out, line;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // '%' starts an escape, so it must be escaped itself, as %25.
    if ((Printable(c) || c == ' ') && c != '%') {
      line += c;
    } else {
      line += '%';
      line += Hex[byte >> 4];
      line += Hex[byte & 15];
    }
    // A newline is written as %0A and also ends the output line, so the journal breaks where the
    // settings text does. The length is checked after a whole character or escape, so no escape is
    // split and Unescape can work line by line.
    if (c == '\n' || line.size() >= EscapedLineBytes) {
      out += "> " + line + "\n";
      line.clear();
    }
  }
  if (!line.empty()) out += "> " + line + "\n";
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends to out, so the settings grow over several lines. Hex digits must be upper case, as
// Escaped writes them; on false, out may already hold part of the line.
bool Unescape(std::string_view text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must be there: "%0A" passes with i = 0 and size 3, "%0" does not.
    if (i + 2 >= text.size()) return false;
    const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> words;
  size_t start = 0;
  // With <= an empty line still gives one empty word, so callers may use words[0]. Double or
  // trailing spaces give empty words too, which the callers' checks then refuse. The views point
  // into line and last only while it is unchanged.
  while (start <= line.size()) {
    size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

bool IsDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

// The order of lines here is the order of the Reader's stages; a change to one needs the same
// change in the other.
std::string Writer::HeaderText(const Header& header) {
  std::string text = std::string(Magic) + " " + std::to_string(FormatVersion) + "\n";
  text += "program " + header.program + "\n";
  if (!header.build.empty()) {
    text += "build " + header.build + " " + std::to_string(header.behaviour) + "\n";
  }
  if (!header.date.empty()) text += "date " + header.date + "\n";
  text += "start " + std::to_string(header.startMs) + "\n";
  // No settings file and an empty one stay distinct: "settings missing" against "settings 0" with
  // no byte lines after it.
  if (header.settings) {
    text +=
        "settings " + std::to_string(header.settings->size()) + "\n" + Escaped(*header.settings);
  } else {
    text += "settings missing\n";
  }
  for (const FileMark& file : header.files) {
    text += "file " + file.name + " ";
    text += file.present ? std::to_string(file.bytes) + " " + file.sha256 : "missing";
    text += "\n";
  }
  return text + "begin\n";
}

// Folds entries into runs. unit_ is the repeated group of one or two entries, count_ its complete
// repeats, and partial_ the start of the next repeat. For a b a b a c, the unit grows to {a, b},
// count_ reaches 2 and partial_ holds a; c then breaks the run, "a b *2" is returned, and a and c
// form the new unit.
std::string Writer::Add(const Entry& entry) {
  // The end stands on a line of its own.
  if (entry.kind == Entry::End || (!unit_.empty() && unit_.front().kind == Entry::End)) {
    std::string text = Drain();
    // The end is only held here; its own line comes out with the next Add or Drain.
    unit_ = {entry};
    count_ = 1;
    return text;
  }
  if (unit_.empty()) {
    unit_ = {entry};
    count_ = 1;
    return {};
  }
  // At the limit a matching entry is not taken, so the run is written out and the entry starts a
  // new one.
  if (partial_.size() < unit_.size() && unit_[partial_.size()] == entry &&
      count_ < RunLimit(unit_)) {
    partial_.push_back(entry);
    if (partial_.size() == unit_.size()) {
      ++count_;
      partial_.clear();
    }
    return {};
  }
  // Only a single entry seen once can grow into a pair; after a a, the entry b closes the run "a
  // *2" instead.
  if (unit_.size() == 1 && count_ == 1) {
    unit_.push_back(entry);
    return {};
  }
  // Line reads unit_ and count_, so it must run before they are cleared.
  std::string text = Line();
  std::vector<Entry> rest = std::move(partial_);
  rest.push_back(entry);
  unit_.clear();
  partial_.clear();
  count_ = 0;
  // At most two entries are left, and they start from an empty unit, so these calls hold them and
  // return no text.
  for (const Entry& next : rest) text += Add(next);
  return text;
}

std::string Writer::Drain() {
  std::string text = unit_.empty() ? std::string() : Line();
  // An unfinished repeat gets a line of its own, so nothing is lost: a b a drains as "a b" and
  // then "a".
  if (!partial_.empty()) {
    unit_ = std::move(partial_);
    count_ = 1;
    text += Line();
  }
  unit_.clear();
  partial_.clear();
  count_ = 0;
  return text;
}

std::string Writer::Line() const {
  std::string line;
  for (const Entry& entry : unit_) line += (line.empty() ? "" : " ") + Token(entry);
  // A count of 1 is left out, because the Reader accepts counts only from 2.
  if (count_ > 1) line += " *" + std::to_string(count_);
  return line + "\n";
}

bool Reader::Feed(std::string_view text) {
  if (!fault_.empty()) return false;
  // Counts everything ever fed, including text already dropped, so the limit holds for the whole
  // journal.
  fed_ += text.size();
  if (fed_ > MaxJournalBytes) {
    Fail("the journal is larger than " + std::to_string(MaxJournalBytes >> 20) + " MiB");
    return false;
  }
  // What was read already is let go, so a long stream costs only its last lines.
  if (pos_ > 65536) {
    text_.erase(0, pos_);
    pos_ = 0;
  }
  text_.append(text);
  return true;
}

void Reader::Close() {
  // From now on, running out of lines means the end, or a fault inside the header, instead of
  // NeedMore.
  closed_ = true;
}

Reader::Status Reader::Fail(std::string why) {
  // The first fault is kept with its line number. A non-empty fault_ also makes every later Feed,
  // ReadHeader and Next fail.
  if (fault_.empty()) fault_ = "line " + std::to_string(line_) + ": " + why;
  return Status::Bad;
}

// False has two meanings: with fault_ empty no whole line has arrived yet and nothing was
// consumed, so the call can be repeated after more text; otherwise the line is bad.
bool Reader::TakeLine(std::string& line) {
  const size_t end = text_.find('\n', pos_);
  if (end == std::string::npos) {
    // An overlong line fails before its newline arrives, so text does not pile up waiting for it.
    if (text_.size() - pos_ > MaxLineBytes) {
      ++line_;
      Fail("a line is longer than " + std::to_string(MaxLineBytes) + " bytes");
    }
    return false;
  }
  ++line_;
  if (end - pos_ > MaxLineBytes) {
    Fail("a line is longer than " + std::to_string(MaxLineBytes) + " bytes");
    return false;
  }
  line.assign(text_, pos_, end - pos_);
  pos_ = end + 1;
  for (const char c : line) {
    if (c != ' ' && !Printable(c)) {
      Fail("a character that is not printable ASCII");
      return false;
    }
  }
  return true;
}

// stage_ and header_ outlive the call, so after NeedMore the next call goes on with the line that
// was not yet whole.
Reader::Status Reader::ReadHeader() {
  if (!fault_.empty()) return Status::Bad;
  std::string line;
  while (!headerDone_) {
    if (stage_ == Stage::Opening) {
      // Anything that does not begin as a journal is known at once.
      const std::string_view start = std::string_view(text_).substr(pos_, Magic.size());
      // Works on a partial beginning: the bytes received so far must match the start of Magic, and
      // no bytes at all pass.
      if (!Magic.starts_with(start)) {
        ++line_;
        return Fail("not a Flarnox journal");
      }
    }
    if (!TakeLine(line)) {
      if (!fault_.empty()) return Status::Bad;
      if (closed_) {
        ++line_;
        return Fail("the journal ends inside its header");
      }
      return Status::NeedMore;
    }
    const std::vector<std::string_view> words = Split(line);
    int64_t number = 0;
    switch (stage_) {
      case Stage::Opening:
        if (words.size() != 2 || words[0] != Magic) return Fail("not a Flarnox journal");
        if (words[1] != std::to_string(FormatVersion)) {
          return Fail("format version " + std::string(words[1]) +
                      " is not known (this program reads " + std::to_string(FormatVersion) + ")");
        }
        stage_ = Stage::Program;
        break;
      case Stage::Program:
        if (words.size() != 2 || words[0] != "program" || words[1].empty()) {
          return Fail("expected 'program VERSION'");
        }
        header_.program = words[1];
        stage_ = Stage::Build;
        break;
      case Stage::Build:
        // At most one build line, and only before the date; any other falls through to the start
        // check and fails there.
        if (!words.empty() && words[0] == "build" && header_.build.empty() &&
            header_.date.empty()) {
          if (words.size() != 3 || !ValidFileName(words[1]) ||
              !Number(words[2], 1'000'000, number) || number < 1) {
            return Fail("expected 'build ID BEHAVIOUR'");
          }
          header_.build = words[1];
          header_.behaviour = static_cast<int>(number);
          break;
        }
        if (!words.empty() && words[0] == "date" && header_.date.empty()) {
          if (words.size() != 2 || !IsDate(words[1])) return Fail("expected 'date YYYY-MM-DD'");
          header_.date = words[1];
          break;
        }
        stage_ = Stage::Start;
        // This line was neither build nor date, and it is already taken, so the same words must be
        // checked as the start line.
        [[fallthrough]];
      case Stage::Start:
        if (words.size() != 2 || words[0] != "start" || !Number(words[1], DayMs - 1, number)) {
          return Fail("expected 'start MS' with MS below " + std::to_string(DayMs));
        }
        header_.startMs = number;
        stage_ = Stage::Settings;
        break;
      case Stage::Settings:
        if (words.size() != 2 || words[0] != "settings") return Fail("expected 'settings BYTES'");
        if (words[1] == "missing") {
          stage_ = Stage::Files;
        } else if (!Number(words[1], MaxSettingsBytes, number)) {
          return Fail("expected 'settings BYTES' with BYTES up to " +
                      std::to_string(MaxSettingsBytes));
        } else {
          settingsWant_ = static_cast<size_t>(number);
          header_.settings.emplace();
          // Zero bytes come without any "> " line, so waiting for one would misread the next line.
          stage_ = settingsWant_ == 0 ? Stage::Files : Stage::SettingsBytes;
        }
        break;
      case Stage::SettingsBytes:
        if (!line.starts_with("> ") ||
            !Unescape(std::string_view(line).substr(2), *header_.settings)) {
          return Fail("expected a '> ' line of the settings file's bytes");
        }
        if (header_.settings->size() > settingsWant_) {
          return Fail("the settings file's bytes are more than announced");
        }
        // The announced byte count, not a closing line, ends the settings.
        if (header_.settings->size() == settingsWant_) stage_ = Stage::Files;
        break;
      case Stage::Files:
        if (line == "begin") {
          headerDone_ = true;
          break;
        }
        if (words[0] != "file" || (words.size() != 3 && words.size() != 4) ||
            !ValidFileName(words[1]) || header_.files.size() >= MaxFiles) {
          return Fail("expected 'file NAME BYTES SHA256', 'file NAME missing' or 'begin'");
        }
        FileMark mark;
        mark.name = words[1];
        if (words.size() == 3) {
          if (words[2] != "missing") return Fail("expected 'file NAME missing'");
        } else {
          int64_t bytes = 0;
          // Only lower-case digits are taken, the form Sha256Hex writes.
          if (!Number(words[2], INT64_MAX / 4, bytes) || words[3].size() != 64 ||
              !std::all_of(words[3].begin(), words[3].end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
              })) {
            return Fail("expected 'file NAME BYTES SHA256'");
          }
          mark.present = true;
          mark.bytes = static_cast<uint64_t>(bytes);
          mark.sha256 = words[3];
        }
        header_.files.push_back(std::move(mark));
        break;
    }
  }
  return Status::Ready;
}

// Gives one entry per call. A line is parsed only when left_ is 0; "k65 n *3" then sets left_ to 3
// and yields k65 and n in turn, six entries in all.
Reader::Status Reader::Next(Entry& entry) {
  if (!headerDone_) {
    const Status header = ReadHeader();
    if (header != Status::Ready) return header;
  }
  if (!fault_.empty()) return Status::Bad;
  if (left_ == 0) {
    if (ended_) {
      // The end is the last line: anything after it is not the journal's.
      std::string line;
      if (TakeLine(line)) return Fail("a line after the program's end");
      if (!fault_.empty()) return Status::Bad;
      return closed_ ? Status::Ended : Status::NeedMore;
    }
    std::string line;
    if (!TakeLine(line)) {
      if (!fault_.empty()) return Status::Bad;
      // Ended means that the closed text holds no further whole line; it does not show that an end
      // entry was read.
      return closed_ ? Status::Ended : Status::NeedMore;
    }
    std::vector<std::string_view> words = Split(line);
    int64_t repeat = 1;
    // A count needs an entry before it, so a lone "*3" is parsed as an entry and refused.
    const bool counted = words.size() > 1 && words.back().starts_with('*');
    if (counted) {
      // Read whole here and held against the run's limit below.
      if (!Number(words.back().substr(1), INT64_MAX, repeat)) repeat = 0;
      words.pop_back();
    }
    if (words.empty() || words.size() > 2) return Fail("a line holds one or two entries");
    unit_.clear();
    for (const std::string_view word : words) {
      const auto parsed = ParseToken(word);
      if (!parsed) return Fail("'" + std::string(word) + "' is not an entry");
      unit_.push_back(*parsed);
    }
    for (const Entry& read : unit_) {
      if (read.kind == Entry::End && (repeat > 1 || unit_.size() > 1)) {
        return Fail("the program's end must stand alone");
      }
      if (read.kind == Entry::Wait && read.value > MaxWaitMs) {
        return Fail("a wait of " + std::to_string(read.value) +
                    " ms, longer than any the game makes (" + std::to_string(MaxWaitMs) +
                    " at most)");
      }
    }
    const int64_t limit = RunLimit(unit_);
    if ((counted && repeat < 2) || repeat > limit) {
      return Fail("a count '*N' wants N from 2 to " + std::to_string(limit) +
                  (limit == MaxKeyRepeat ? " in a run of keys" : ""));
    }
    // Set only after every check has passed, so no entry of a bad line is handed out.
    left_ = repeat;
    unitPos_ = 0;
  }
  entry = unit_[unitPos_];
  if (++unitPos_ == unit_.size()) {
    unitPos_ = 0;
    --left_;
  }
  // The next call then finds left_ at 0 and accepts no further line.
  if (entry.kind == Entry::End) ended_ = true;
  return Status::Ready;
}

std::string_view BuildId() {
  return FLARNOX_BUILD_ID;
}

// Joins version and build as "VERSION+ID".
std::string ProgramBuild() {
  return std::string(ProgramVersion()) + "+" + std::string(BuildId());
}

std::string_view ProgramVersion() {
  return FLARNOX_VERSION;
}

std::string Sha256Hex(std::string_view bytes) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  std::array<uint8_t, SHA256_DIGEST_SIZE> digest{};
  sha256_digest(&context, digest.size(), digest.data());
  constexpr char Hex[] = "0123456789abcdef";
  std::string text;
  for (const uint8_t byte : digest) {
    // High half first, two digits per byte: 0xA7 becomes "a7".
    text += Hex[byte >> 4];
    text += Hex[byte & 15];
  }
  return text;
}

// Without '/', "." and "..", a name stays a single path component when joined to a directory.
// Printable excludes the space, so a name is also exactly one word of a header line. The build ID
// is held to the same rule.
bool ValidFileName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return Printable(c) && c != '/'; });
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, size_t limit) {
  std::error_code fault;
  // The error_code form reports a failed lookup as false instead of throwing.
  if (!std::filesystem::is_regular_file(path, fault)) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string bytes;
  char chunk[65536];
  // The last, shorter chunk makes read fail but leaves gcount above 0, so its bytes are still
  // appended; the next round reads nothing and ends the loop.
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    bytes.append(chunk, static_cast<size_t>(file.gcount()));
    // Checked after each chunk, so memory stays within the limit plus one chunk; a file of exactly
    // limit bytes is accepted.
    if (bytes.size() > limit) return std::nullopt;
  }
  return bytes;
}

FileMark MarkFile(const std::filesystem::path& dir, const std::string& name) {
  FileMark mark;
  mark.name = name;
  // When ReadFileBytes gives nothing, which includes a file above the limit, the mark keeps only
  // its name, and HeaderText writes it as missing.
  if (const auto bytes = ReadFileBytes(dir / name, MaxJournalBytes)) {
    mark.present = true;
    mark.bytes = bytes->size();
    mark.sha256 = Sha256Hex(*bytes);
  }
  return mark;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace journal
