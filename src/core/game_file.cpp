#include "core/game_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console.h"

int OpenErrorCode(int error, int otherwise) {
  if (error == ENOENT || error == ENOTDIR) return FileNotFound;
  if (error == EACCES || error == EPERM || error == EROFS) return AccessDenied;
  return otherwise;
}

File OpenGameFile(const std::string& name, uint32_t location) {
  // Without O_NONBLOCK a pipe nobody writes to would hold the open for ever.
  int fd = -1;
  do {
    fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ErrorStop(OpenErrorCode(errno, FileNotFound), location);
  struct stat status {};
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    ErrorStop(FileNotFound, location);
  }
  File file(fdopen(fd, "rb"));
  if (!file) {
    close(fd);
    ErrorStop(OutOfMemory, location);
  }
  return file;
}
