/*
 * Opens game files for reading and turns a failure into the error stop's code.
 */
#include "core/game_file.h"

#include <unistd.h>

#include <cerrno>

#include "platform/console/console.h"
#include "platform/files/regular_file.h"

int OpenErrorCode(int error, int otherwise) {
  if (error == ENOENT || error == ENOTDIR) return FileNotFound;
  if (error == EACCES || error == EPERM || error == EROFS) return AccessDenied;
  return otherwise;
}

File OpenGameFile(const std::string& name, uint32_t location) {
  int error = 0;
  const int fd = OpenRegularFile(name, error);
  // A failure that leaves error at 0 counts as not found.
  if (fd < 0) ErrorStop(error != 0 ? OpenErrorCode(error, FileNotFound) : FileNotFound, location);
  File file(fdopen(fd, "rb"));
  if (!file) {
    // A failed fdopen does not take over the descriptor.
    close(fd);
    ErrorStop(OutOfMemory, location);
  }
  return file;
}
