/*
 * Finds the installation from the running program's place and settles which directory the game
 * plays in. A directory that is named or falls to the player's own is made and filled from the
 * installed defaults, while a current directory used as it stands is left untouched. Faults come
 * back as text, and an empty string means success.
 */
#include "main/game_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/game_file.h"
#include "platform/sound/sound_clip.h"

namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& path) {
  std::error_code error;
  // A link that points nowhere is still the player's file.
  return fs::exists(fs::symlink_status(path, error));
}

}  // namespace

InstalledPaths FindInstalledPaths(const fs::path& programDir) {
  const fs::path prefix = programDir.parent_path();
  InstalledPaths paths;
  // The settings file marks a real set of defaults; the directory alone does not count. With
  // programDir /usr/bin the search is in /usr/share/flarnox.
  if (Exists(prefix / "share/flarnox" / std::string(SettingsFileName)))
    paths.defaults = prefix / "share/flarnox";
  if (Exists(prefix / "lib/flarnox" / ClipPlayerProgram)) paths.programs = prefix / "lib/flarnox";
  return paths;
}

fs::path RunningProgramDir() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : program.parent_path();
}

fs::path PerUserGameDir(const char* xdgDataHome, const char* home) {
  // Relative values of XDG_DATA_HOME are to be ignored.
  if (xdgDataHome && fs::path(xdgDataHome).is_absolute()) return fs::path(xdgDataHome) / "flarnox";
  // A null or empty HOME falls back to the user's entry in the password database.
  std::string homeDir = home ? home : "";
  if (homeDir.empty()) {
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) homeDir = user->pw_dir;
  }
  // Without this, an unknown home would give a path relative to the current directory.
  if (homeDir.empty()) return {};
  return fs::path(homeDir) / ".local/share/flarnox";
}

std::string CompleteGameDir(const fs::path& dir, const fs::path& defaults) {
  std::error_code error;
  fs::create_directories(dir, error);
  if (error) return "cannot make " + dir.string() + ": " + error.message();
  if (defaults.empty()) return {};
  fs::directory_iterator entries(defaults, error);
  if (error) return "cannot read " + defaults.string() + ": " + error.message();
  for (const fs::directory_entry& entry : entries) {
    if (!entry.is_regular_file()) continue;
    const fs::path target = dir / entry.path().filename();
    if (Exists(target)) continue;
    // Copied whole under another name first, then linked in: a full disk
    // leaves no half file behind, and a file that appeared meanwhile stays.
    const fs::path part = dir / (entry.path().filename().string() + ".part");
    std::error_code copyError;
    // Overwriting matters here: a part file left by an interrupted start is replaced, not an
    // obstacle.
    fs::copy_file(entry.path(), part, fs::copy_options::overwrite_existing, copyError);
    // Where there are no hard links, a rename does nearly as well.
    if (!copyError && link(part.c_str(), target.c_str()) != 0 && errno != EEXIST &&
        !Exists(target)) {
      // A rename would replace the target, hence the check just before it.
      fs::rename(part, target, copyError);
    }
    // After a link this drops the spare name, after a failed copy the partial file; after a rename
    // there is nothing left to remove. It comes before the error return so that no part file stays
    // on failure.
    fs::remove(part, error);
    if (copyError) {
      return "cannot copy " + entry.path().string() + " to " + dir.string() + ": " +
             copyError.message();
    }
  }
  return {};
}

GameDirChoice ChooseGameDir(const std::string& dirOption, const fs::path& current,
                            const fs::path& defaults, const fs::path& perUser) {
  GameDirChoice choice;
  if (!dirOption.empty()) {
    // An absolute option replaces current in the join; a relative one is resolved against it, so
    // ../b from /home/a gives /home/b.
    choice.dir = fs::absolute(current / dirOption).lexically_normal();
  } else if (Exists(current / std::string(SettingsFileName)) || defaults.empty()) {
    return choice;
  } else if (perUser.empty()) {
    choice.error = "no game directory: set HOME or XDG_DATA_HOME, or use --dir";
    return choice;
  } else {
    choice.dir = perUser;
  }
  choice.error = CompleteGameDir(choice.dir, defaults);
  return choice;
}
