/*
 * Reads a file's bytes into one string, in binary mode so that none are translated.
 */
#include "platform/files/whole_file.h"

#include <fstream>
#include <iterator>

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
