/*
 * Writes each event as one line holding a JSON object. Failed writes and flushes are only
 * remembered in failed_, which Close reports.
 */
#include "platform/event_log.h"

std::string JsonString(std::string_view s) {
  constexpr char Hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : s) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20 || byte >= 0x7F) {
          out += "\\u00";
          out += Hex[byte >> 4];
          out += Hex[byte & 15];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

bool EventLog::Open(const std::string& path) {
  // An empty path counts as success and opens nothing.
  if (path.empty()) return true;
  file_.reset(std::fopen(path.c_str(), "wb"));
  return file_ != nullptr;
}

void EventLog::Write(int64_t timeMs, std::string_view kind, std::string_view fields) {
  if (!file_) return;
  std::string line = "{\"t\":" + std::to_string(timeMs) + ",\"ev\":" + JsonString(kind);
  // fields goes in unescaped, so it must already be JSON members such as "n":1.
  if (!fields.empty()) line += "," + std::string(fields);
  line += "}\n";
  if (std::fwrite(line.data(), 1, line.size(), file_.get()) != line.size()) failed_ = true;
}

void EventLog::Flush() {
  if (file_ && std::fflush(file_.get()) != 0) failed_ = true;
}

bool EventLog::Close() {
  if (!file_) return !failed_;
  // release() keeps file_ from closing the handle a second time.
  if (std::fclose(file_.release()) != 0) failed_ = true;
  return !failed_;
}
