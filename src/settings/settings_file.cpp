#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/game_file.h"
#include "core/helpers.h"
#include "core/settings_table.h"
#include "platform/console/console.h"
#include "settings/settings_reader.h"

namespace {

constexpr int MostLinksFollowed = 40;

constexpr uint32_t OpenForReadAt = 0x0002'0E12;
constexpr uint32_t CloseAfterReadAt = 0x0002'0EC4;
constexpr uint32_t CreateAt = 0x0002'1031;
constexpr uint32_t WriteLabelAt = 0x0002'10A7;
constexpr uint32_t WriteNumbersAt = 0x0002'1122;
constexpr uint32_t CloseAfterWriteAt = 0x0002'117E;
constexpr uint32_t ReplaceAt = 0x0002'11B0;

// Ends the program with the error stop after removing the half-written file.
[[noreturn]] void StopSaving(int code, uint32_t location, const std::string& temp) {
  if (!temp.empty()) unlink(temp.c_str());
  ErrorStop(code, location);
}

void WriteLine(std::FILE* file, const std::string& text, uint32_t location,
               const std::string& temp) {
  const std::string line = text + "\r\n";
  if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) {
    StopSaving(DiskWriteError, location, temp);
  }
}

template <typename Call>
int Retry(Call call) {
  int result = -1;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

// Where a save writes: what flarnox3.dat names after every symbolic link,
// one that names nothing yet included, so that a player's link stays one.
std::filesystem::path SaveTarget() {
  std::filesystem::path path = SettingsFileName;
  for (int hop = 0; hop < MostLinksFollowed; ++hop) {
    std::error_code fault;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, fault))) return path;
    const std::filesystem::path link = std::filesystem::read_symlink(path, fault);
    if (fault) return path;
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  // Opening a loop of links fails, which stops the save.
  return path;
}

// The existing file opened for writing without emptying it, or -1 when
// there is none. A file the player may not write, or one that is not a
// plain file, stops the save with 5 before anything is written.
int OpenOldFile(const std::filesystem::path& target) {
  struct stat status {};
  if (stat(target.c_str(), &status) != 0) {
    if (errno == ENOENT) return -1;
    ErrorStop(OpenErrorCode(errno, DiskWriteError), CreateAt);
  }
  if (!S_ISREG(status.st_mode)) ErrorStop(AccessDenied, CreateAt);
  const int fd = Retry([&] {
    return open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  });
  if (fd < 0) ErrorStop(OpenErrorCode(errno, DiskWriteError), CreateAt);
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) ErrorStop(AccessDenied, CreateAt);
  return fd;
}

// Writes every row to fd and closes it; temp, when not empty, is removed on
// a failure.
void WriteTable(int fd, const std::string& temp) {
  File file(fdopen(fd, "wb"));
  if (!file) {
    close(fd);
    StopSaving(OutOfMemory, CreateAt, temp);
  }
  for (int k = 1; k <= SettingCount && k <= MaxSettings; ++k) {
    WriteLine(file.get(), SettingName[k], WriteLabelAt, temp);
    WriteLine(file.get(),
              IntToText(SettingMin[k]) + " " + IntToText(SettingMax[k]) + " " +
                  IntToText(SettingValue[k]),
              WriteNumbersAt, temp);
  }
  const bool flushed = std::fflush(file.get()) == 0 && fsync(fileno(file.get())) == 0;
  const bool closed = std::fclose(file.release()) == 0;
  if (!flushed || !closed) StopSaving(DiskWriteError, CloseAfterWriteAt, temp);
}

// The owner is kept where the system lets the player give a file away, the
// group where the player is one of it; otherwise the new file is the
// player's, as a file the game created always was. False when neither is kept.
bool KeepOwner(int fd, const struct stat& old) {
  return fchown(fd, old.st_uid, old.st_gid) == 0 ||
         fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
}

// The game's own way: the file emptied and written anew, under all its names.
void WriteInPlace(int fd) {
  if (ftruncate(fd, 0) != 0) ErrorStop(DiskWriteError, CreateAt);
  WriteTable(fd, {});
}

// The rename is kept through a power cut; a folder that cannot be synced
// still has it.
void SyncFolder(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

void LoadSettings() {
  File file = OpenGameFile(std::string(SettingsFileName), OpenForReadAt);
  SettingsReader reader(file.get());
  SettingCount = 0;
  // Rows past the table's last are left unread.
  while (!reader.AtEnd() && SettingCount < MaxSettings) {
    const int k = ++SettingCount;
    SettingName[k] = reader.ReadLabel(SettingLabelLength);
    reader.SkipLine();
    SettingMin[k] = reader.ReadNumber();
    SettingMax[k] = reader.ReadNumber();
    SettingValue[k] = reader.ReadNumber();
    reader.SkipLine();
  }
  if (std::fclose(file.release()) != 0) ErrorStop(ReadPastEnd, CloseAfterReadAt);
}

void SaveSettings() {
  const std::filesystem::path target = SaveTarget();
  const int oldFd = OpenOldFile(target);
  struct stat old {};
  if (oldFd >= 0 && fstat(oldFd, &old) != 0) ErrorStop(DiskWriteError, CreateAt);
  // Replacing a file that has other names would cut it off from them.
  if (oldFd >= 0 && old.st_nlink > 1) return WriteInPlace(oldFd);
  // The new table is written beside the old file and renamed over it only
  // when it is whole, so a failed save never leaves a cut-off settings file.
  const std::string temp = target.string() + std::string(NewSettingsSuffix);
  // A leftover is ours to remove, whatever it is; the new file is made
  // afresh, so neither a link nor a pipe at that name is ever followed.
  unlink(temp.c_str());
  const int tempFd = Retry([&] {
    return open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  });
  if (tempFd < 0) {
    // A folder the player may not write in still lets the file be rewritten.
    if (oldFd >= 0 && (errno == EACCES || errno == EPERM)) return WriteInPlace(oldFd);
    ErrorStop(OpenErrorCode(errno, DiskWriteError), CreateAt);
  }
  if (oldFd >= 0) {
    KeepOwner(tempFd, old);
    fchmod(tempFd, old.st_mode & 07777);
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(tempFd, 0666 & ~mask);
  }
  WriteTable(tempFd, temp);
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    StopSaving(OpenErrorCode(errno, DiskWriteError), ReplaceAt, temp);
  }
  if (oldFd >= 0) close(oldFd);
  SyncFolder(target);
}
