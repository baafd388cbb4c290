/*
 * Turns the bytes of a settings file into labels and 16-bit numbers. Reading goes through Peek,
 * which keeps one byte in lookahead_ until Advance drops it, so a method can see the byte that
 * ends its field without using it up. A label or number thus leaves its line end unread, for
 * SkipLine to pass. ReadNumber hands its characters one by one to a NumberBuilder and asks it for
 * the value at the end.
 */
#include "settings/settings_reader.h"

#include "platform/console/console.h"

namespace {

constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t LineFeed = 10;
constexpr int EndOfFileMark = 26;

constexpr uint32_t ReadFailureAt = 0x0002'0F3A;
constexpr uint32_t BadNumberAt = 0x0002'0F8C;

bool IsLineEnd(uint8_t ch) {
  return ch == CarriageReturn || ch == LineFeed;
}

std::optional<int> DigitValue(char ch, int base) {
  // 99 is above either base, so one test refuses both a character that is no digit and a digit too
  // large: 'A' is 10, refused in base 10 and taken in base 16.
  int value = 99;
  if (ch >= '0' && ch <= '9') value = ch - '0';
  if (ch >= 'A' && ch <= 'F') value = ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') value = ch - 'a' + 10;
  if (value >= base) return std::nullopt;
  return value;
}

}  // namespace

std::optional<uint8_t> SettingsReader::Peek() {
  if (ended_) return std::nullopt;
  if (!lookahead_) {
    const int ch = std::getc(file_);
    if (ch == EOF) {
      if (std::ferror(file_)) ErrorStop(ReadPastEnd, ReadFailureAt);
      ended_ = true;
      return std::nullopt;
    }
    if (ch == EndOfFileMark) {
      // ended_ stays set, so bytes after the mark are not read by later calls.
      ended_ = true;
      return std::nullopt;
    }
    lookahead_ = ch;
  }
  return static_cast<uint8_t>(*lookahead_);
}

bool SettingsReader::AtEnd() {
  return !Peek();
}

std::string SettingsReader::ReadLabel(int maxLength) {
  std::string label;
  for (auto ch = Peek(); ch && !IsLineEnd(*ch) && static_cast<int>(label.size()) < maxLength;
       ch = Peek()) {
    label.push_back(static_cast<char>(*ch));
    Advance();
  }
  return label;
}

void SettingsReader::SkipLine() {
  for (auto ch = Peek(); ch; ch = Peek()) {
    Advance();
    if (*ch == LineFeed) return;
    if (*ch == CarriageReturn) {
      // After a lone carriage return the next line's first character stays in lookahead_.
      if (Peek() == LineFeed) Advance();
      return;
    }
  }
}

int16_t SettingsReader::ReadNumber() {
  auto ch = Peek();
  // Line ends are below 32 too, so a line short of numbers takes the next one from the line after
  // it.
  for (; ch && *ch <= 32; ch = Peek()) Advance();
  // The file ended before the number: the old runtime gave 0 here.
  if (!ch) return 0;
  // The digits are taken as they come, so a number of any length needs no
  // room; a fault is kept until the number's last character has been read.
  NumberBuilder number;
  for (; ch && *ch > 32; ch = Peek()) {
    number.Take(static_cast<char>(*ch));
    Advance();
  }
  const auto value = number.Value();
  if (!value) ErrorStop(InvalidNumber, BadNumberAt);
  return *value;
}

void NumberBuilder::Take(char ch) {
  if (malformed_) return;
  if (!started_) {
    started_ = true;
    if (ch == '-' || ch == '+') {
      negative_ = ch == '-';
      return;
    }
  }
  if (ch == '$' && base_ == 10 && digits_ == 0 && !hexMarked_) {
    base_ = 16;
    hexMarked_ = true;
    return;
  }
  const auto digit = DigitValue(ch, base_);
  if (!digit) {
    malformed_ = true;
    return;
  }
  ++digits_;
  // A decimal must stay below 2^31; a hexadecimal number may use all 32 bits.
  const uint64_t limit = base_ == 10 ? (uint64_t{1} << 31) - 1 : (uint64_t{1} << 32) - 1;
  // magnitude_ is at most 2^32 - 1 before this step, so the product cannot overflow 64 bits.
  magnitude_ = magnitude_ * static_cast<uint64_t>(base_) + static_cast<uint64_t>(*digit);
  if (magnitude_ > limit) malformed_ = true;
}

std::optional<int16_t> NumberBuilder::Value() const {
  if (malformed_ || digits_ == 0) return std::nullopt;
  // Only the low 16 bits are kept: 40000 gives -25536 and $FFFF gives -1.
  const auto low = static_cast<uint16_t>(negative_ ? 0 - magnitude_ : magnitude_);
  return static_cast<int16_t>(low);
}
