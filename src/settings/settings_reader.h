// Reading the settings file the way the game's text files were read: a line
// ends at a carriage return (with a following line feed) or a line feed, and
// a Ctrl-Z ends the file wherever it stands.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

class SettingsReader {
 public:
  // Reads file, which stays owned by the caller. Read failures end the
  // program with the error stop.
  explicit SettingsReader(std::FILE* file) : file_(file) {}

  bool AtEnd();
  // The characters up to the line end, at most maxLength of them.
  std::string ReadLabel(int maxLength);
  // Skips past the end of the current line.
  void SkipLine();
  // Skips characters 0..32 and reads one number; at the end of the file it
  // gives 0. A malformed number ends the program with the error stop 106.
  int16_t ReadNumber();

 private:
  // The next character, or nothing at the end of the file.
  std::optional<uint8_t> Peek();
  void Advance() { lookahead_.reset(); }

  std::FILE* file_;
  std::optional<int> lookahead_;
  bool ended_ = false;
};

// A number's text (a run of characters above 32) taken one character at a
// time: an optional sign, then decimal digits or "$" and hexadecimal digits.
class NumberBuilder {
 public:
  void Take(char ch);
  // Nothing when the text is malformed or its size needs more than 31 bits
  // (decimal) or 32 bits (hexadecimal).
  std::optional<int16_t> Value() const;

 private:
  bool started_ = false;
  bool negative_ = false;
  bool hexMarked_ = false;
  bool malformed_ = false;
  int base_ = 10;
  uint64_t digits_ = 0;
  uint64_t magnitude_ = 0;
};
