#include "core/game_file.h"

#include <cerrno>

#include "platform/console.h"

int OpenErrorCode(int error, int otherwise) {
  if (error == ENOENT || error == ENOTDIR) return FileNotFound;
  if (error == EACCES || error == EPERM || error == EROFS) return AccessDenied;
  return otherwise;
}
