/*
 * Wraps the machine backend in a player or a recorder, adds a logger on top when asked, and
 * settles which directory the game runs in. The constructor does this in order, and a replay wins
 * over a recording when both are requested. A journal is opened, started and checked before a
 * private directory is made for it. installed_ moves outward with each layer, so it ends at the
 * outermost one. A failed check ends the program through Refuse. The private directory's path is
 * file-level state, cleared by the destructor or by an exit handler, whichever comes first.
 */
#include "session/journal_session.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/game_file.h"
#include "platform/console/exit_codes.h"
#include "platform/sound/sound_clip.h"
#include "session/start_state.h"

namespace {

// The private directory of a replay goes when the program ends, however it ends.
std::string privateDirectory;

// The path is emptied after the removal, so a second call, from the exit handler after the
// destructor, finds nothing to do.
void RemovePrivateDirectory() {
  if (privateDirectory.empty()) return;
  std::error_code ignored;
  // remove_all deletes symbolic links without following them, so the linked game files stay.
  std::filesystem::remove_all(privateDirectory, ignored);
  privateDirectory.clear();
}

// A directory beside nothing of the player's: every file of gameDir linked in,
// except the settings file, which holds the journal's bytes instead, so that S
// in a replay never writes the player's file.
std::string MakeReplayDirectory(const std::string& gameDir,
                                const std::optional<std::string>& settings, std::string& fault) {
  std::string pattern = (std::filesystem::temp_directory_path() / "flarnox-replay-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    fault = "cannot make a directory for the replay";
    return {};
  }
  // mkdtemp has put the real name into pattern. It is noted before the directory is filled, so an
  // exit halfway through still removes it.
  privateDirectory = pattern;
  // Once: a replay watched in the window may make one for each seek back.
  [[maybe_unused]] static const bool removedAtExit = std::atexit(RemovePrivateDirectory) == 0;
  // A relative link target is resolved from the link's own directory, so a gameDir such as "."
  // must be made absolute first.
  const std::filesystem::path from = std::filesystem::absolute(gameDir);
  std::error_code error;
  for (const auto& item : std::filesystem::directory_iterator(from, error)) {
    const std::string name = item.path().filename().string();
    // Names that continue the settings file's name after a dot are left out too, since a write
    // through such a link would reach the player's directory.
    if (name == SettingsFileName || name.starts_with(std::string(SettingsFileName) + ".")) continue;
    std::filesystem::create_symlink(item.path(), std::filesystem::path(pattern) / name, error);
  }
  // A journal without settings leaves the directory without a settings file, so the replay starts
  // as the recording did.
  if (settings) {
    std::ofstream file(std::filesystem::path(pattern) / std::string(SettingsFileName),
                       std::ios::binary);
    file.write(settings->data(), static_cast<std::streamsize>(settings->size()));
    if (!file.flush()) {
      fault = "cannot write the replay's settings file";
      return {};
    }
  }
  return pattern;
}

// The game file of gameDir that path names (the settings file, its new copy,
// a picture, a clip, the clip player), or empty: a journal must never take
// the place of one, whatever name or link leads to it.
std::string GameFileAt(const std::string& path, const std::string& gameDir) {
  namespace fs = std::filesystem;
  std::error_code fault;
  const fs::path target(path);
  std::vector<std::string> names{std::string(SettingsFileName),
                                 std::string(SettingsFileName) + std::string(NewSettingsSuffix),
                                 ClipPlayerProgram};
  // The start state lists the picture names even when the files are absent, so those names are
  // protected as well.
  for (const journal::FileMark& mark : session::ReadStartState(gameDir).files)
    names.push_back(mark.name);
  for (const std::string& name : names) {
    const fs::path own = fs::path(gameDir) / name;
    // equivalent compares the files themselves, not their spelling, which catches links. If either
    // file is missing it gives false, and the check by name below decides.
    if (fs::equivalent(target, own, fault)) return name;
  }
  // A game file that is missing now may still be made there later.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (!fs::equivalent(folder, gameDir, fault)) return {};
  const std::string name = target.filename().string();
  // A name with the clip suffix counts even when no such clip exists yet.
  const bool own =
      std::find(names.begin(), names.end(), name) != names.end() || name.ends_with(ClipSuffix);
  return own ? name : std::string();
}

}  // namespace

JournalSession::JournalSession(Backend& machine, const JournalOptions& options)
    : options_(options), installed_(&machine), directory_(options.gameDir) {
  if (!options_.replayPath.empty() || options_.liveSource) {
    const std::string name = options_.liveSource ? options_.liveName : options_.replayPath;
    JournalSource* source = options_.liveSource;
    if (!source) {
      std::error_code error;
      // file_size also returns a huge value when it fails, so the error is tested too. A missing
      // file then goes on to Open, which supplies the proper reason.
      if (std::filesystem::file_size(options_.replayPath, error) > journal::MaxJournalBytes &&
          !error) {
        Refuse(JournalBad, options_.replayPath + ": the journal is larger than " +
                               std::to_string(journal::MaxJournalBytes >> 20) + " MiB");
      }
      std::string why;
      source_ = FileSource::Open(options_.replayPath, why);
      if (!source_) {
        Refuse(InputMissing, "cannot read the journal " + options_.replayPath + ": " + why);
      }
      source = source_.get();
    }
    player_ = std::make_unique<ReplayBackend>(machine, *source,
                                              ReplayOptions{options_.programName + ": " + name});
    int code = 0;
    std::string fault;
    // The header is used only after Start has succeeded.
    if (!player_->Start(code, fault)) Refuse(code, name + ": " + fault);
    // Unlike differing files, another behaviour is refused even with force.
    if (const journal::Header& made = player_->header(); made.behaviour != journal::Behaviour) {
      Refuse(OtherBehaviour, name + ": made by flarnox " + made.program + " build " +
                                 (made.build.empty() ? "unnamed" : made.build) +
                                 "; this build cannot replay it");
    }
    journal::Header here = session::ReadStartState(options_.gameDir);
    // ReadStartState leaves the program unset, and Differences compares it.
    here.program = journal::ProgramVersion();
    const auto differences = session::Differences(player_->header(), here);
    if (!differences.empty() && !options_.force) {
      Refuse(FilesDiffer, name + ": recorded with other files: " + journal::Joined(differences) +
                              " (--force plays it anyway)");
    }
    std::string fault2;
    directory_ = MakeReplayDirectory(options_.gameDir, player_->header().settings, fault2);
    if (directory_.empty()) Refuse(OutputRefused, fault2);
    privateDirectory_ = true;
    installed_ = player_.get();
  } else if (!options_.recordPath.empty() || !options_.logPath.empty() ||
             !options_.framesDir.empty() || options_.liveSink) {
    // A live sink is preferred to recordPath. With only a log or frames wanted, sink stays null
    // and the recorder is still built, because the logger takes its clock from it.
    JournalSink* sink = options_.liveSink;
    if (!sink && !options_.recordPath.empty()) {
      // This comes before Create, which could otherwise replace one of the game's files, with
      // force or without.
      if (const std::string own = GameFileAt(options_.recordPath, options_.gameDir); !own.empty()) {
        Refuse(OutputRefused, "will not write a journal over the game's own file " + own);
      }
      std::string why;
      sink_ = FileSink::Create(options_.recordPath, options_.force, why);
      if (!sink_) Refuse(OutputRefused, "cannot write the journal: " + why);
    }
    journal::Header header = session::ReadStartState(options_.gameDir);
    header.program = journal::ProgramVersion();
    header.build = journal::BuildId();
    header.behaviour = journal::Behaviour;
    header.date = options_.date;
    if (sink_) sink = sink_.get();
    RecordingOptions recording = options_.recording;
    recording.programName = options_.programName;
    recorder_ = std::make_unique<RecordingBackend>(machine, sink, std::move(header), recording);
    installed_ = recorder_.get();
  }
  if (!options_.logPath.empty() || !options_.framesDir.empty()) {
    if (!log_.Open(options_.logPath)) {
      Refuse(OutputRefused, "cannot write the log " + options_.logPath);
    }
    std::error_code fault;
    if (!options_.framesDir.empty()) std::filesystem::create_directories(options_.framesDir, fault);
    if (fault) Refuse(OutputRefused, "cannot make the frames directory " + options_.framesDir);
    std::function<int64_t()> clock;
    // One of the two always exists here: a log or frames request without a replay has taken the
    // recording branch above.
    if (player_) {
      clock = [this] { return player_->GameClockMs(); };
    } else {
      clock = [this] { return recorder_->GameClockMs(); };
    }
    logger_ =
        std::make_unique<LoggingBackend>(*installed_, log_, std::move(clock), options_.framesDir);
    installed_ = logger_.get();
  }
}

JournalSession::~JournalSession() {
  // Only a session that made a private directory removes it.
  if (privateDirectory_) RemovePrivateDirectory();
}

void JournalSession::Refuse(int code, const std::string& why) const {
  std::fprintf(stderr, "%s: %s\n", options_.programName.c_str(), why.c_str());
  // exit does not unwind the constructor, so the destructor never runs; the exit handler removes a
  // private directory already made.
  std::exit(code);
}
