/*
 * Changes single numbers in the text of a settings file and leaves its other bytes alone. Each
 * edit is parsed into a row and a value, the row's line is found by counting line ends, and the
 * last number there is replaced. The work is done on a copy, handed back only when every edit has
 * succeeded, and the file is opened for writing only after that.
 */
#include "main/settings_edits.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "core/game_file.h"
#include "main/game_directory.h"

namespace {

bool Digits(std::string_view text, size_t most) {
  if (text.empty() || text.size() > most) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The value is a view into the parsed text, which must outlive it.
struct Edit {
  int row = 0;
  std::string_view value;
};

std::optional<Edit> ParseEdit(std::string_view edit) {
  const size_t equals = edit.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view row = edit.substr(0, equals);
  const std::string_view value = edit.substr(equals + 1);
  // Only the check drops the minus; the Edit keeps it, and a lone minus fails because no digits
  // are left.
  const std::string_view digits = value.starts_with('-') ? value.substr(1) : value;
  if (!Digits(row, 3) || !Digits(digits, 5)) return std::nullopt;
  const int number = std::stoi(std::string(row));
  if (number < 1 || number > 100) return std::nullopt;
  return Edit{number, value};
}

}  // namespace

std::string SettingsEditFault(std::string_view edit) {
  if (ParseEdit(edit)) return {};
  return "a settings edit is ROW=VALUE, ROW from 1 to 100 and VALUE a whole number, not '" +
         std::string(edit) + "'";
}

std::string EditSettingsText(std::string& bytes, const std::vector<std::string>& edits) {
  std::string edited = bytes;
  for (const std::string& text : edits) {
    const std::optional<Edit> edit = ParseEdit(text);
    if (!edit) return SettingsEditFault(text);
    size_t start = 0;
    for (int line = 1; line < 2 * edit->row && start != std::string::npos; ++line) {
      start = edited.find('\n', start);
      if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos || start >= edited.size())
      return "the settings file has no row " + std::to_string(edit->row);
    size_t end = edited.find('\n', start);
    if (end == std::string::npos) end = edited.size();
    if (end > start && edited[end - 1] == '\r') --end;
    // Here end stands just past the line's text, so "1 9 5" with the value 7 becomes "1 9 7" and a
    // carriage return stays.
    const size_t space = edited.rfind(' ', end);
    // A space found before start belongs to an earlier line.
    if (space == std::string::npos || space < start)
      return "row " + std::to_string(edit->row) + " of the settings file has no numbers";
    edited.replace(space + 1, end - space - 1, edit->value);
  }
  bytes = std::move(edited);
  return {};
}

std::string EditGameSettings(const std::string& gameDir, const std::vector<std::string>& edits) {
  const std::string path =
      (std::filesystem::path(gameDir) / std::string(SettingsFileName)).string();
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read " + path;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (std::string fault = EditSettingsText(bytes, edits); !fault.empty()) return fault;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only then still shows in the test below.
  out.close();
  if (!out) return "cannot write " + path;
  return {};
}
