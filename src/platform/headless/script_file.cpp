/*
 * Reads a key script whole into memory. Only a regular file is accepted, and its descriptor is
 * closed before each return that follows. A failure gives an exit code and a message, without any
 * text read so far.
 */
#include "platform/headless/script_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/regular_file.h"
#include "platform/headless/options.h"

namespace {

ScriptFile Refused(int fault, const std::string& path, const std::string& why) {
  return {{}, fault, "cannot read the script " + path + ": " + why};
}

}  // namespace

ScriptFile ReadScriptFile(const std::string& path) {
  int openError = 0;
  const int fd = OpenRegularFile(path, openError);
  if (fd < 0)
    return Refused(InputMissing, path,
                   openError != 0 ? std::strerror(openError) : "not a regular file");
  ScriptFile script;
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Kept first, because close may change errno.
      const int error = errno;
      close(fd);
      return Refused(InputMissing, path, std::strerror(error));
    }
    if (n == 0) break;
    // Tested before appending, so the text never grows past the limit; exactly the limit is
    // allowed.
    if (script.text.size() + static_cast<size_t>(n) > LongestScriptBytes) {
      close(fd);
      return Refused(UsageFault, path, "longer than 16 MiB");
    }
    script.text.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return script;
}
