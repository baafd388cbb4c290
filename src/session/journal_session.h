// A program's recording, replay and event log, set up around its machine
// backend from the command line's values. Shared by the window and the
// headless runner, so both record, replay and refuse in the same words.
#pragma once

#include <memory>
#include <string>

#include "journal/event_log.h"
#include "journal/journal_backend.h"
#include "platform/console/backend.h"

struct JournalOptions {
  // The program's name, which starts every message.
  std::string programName;
  // The game directory whose files a recording marks and a replay checks.
  std::string gameDir = ".";
  std::string recordPath;
  std::string replayPath;
  // Plays a replay whose files differ from the game directory's.
  bool force = false;
  // An event log kept here, for a machine that keeps none itself; empty for none.
  std::string logPath;
  // Where that machine's last frame goes as final.png (made when missing).
  std::string framesDir;
  RecordingOptions recording;
  // The day a recording is made, YYYY-MM-DD, for its header; empty for none.
  std::string date;
  // A journal that is not a file (a game over the network): the recording
  // goes to liveSink, or the replay comes from liveSource, named liveName in
  // messages.
  JournalSink* liveSink = nullptr;
  JournalSource* liveSource = nullptr;
  std::string liveName;
};

class JournalSession {
 public:
  // Ends the program with one line on standard error and the code of
  // journal_backend.h (or InputMissing or OutputRefused of exit_codes.h for a
  // journal that cannot be read or made) when the journal cannot be had or its
  // files differ.
  JournalSession(Backend& machine, const JournalOptions& options);
  JournalSession(const JournalSession&) = delete;
  JournalSession& operator=(const JournalSession&) = delete;
  ~JournalSession();

  // The backend the game is to run on.
  Backend& Installed() { return *installed_; }
  // The header of the journal replayed; null when none is.
  const journal::Header* ReplayedHeader() const { return player_ ? &player_->header() : nullptr; }
  // The recorder, when the game is recorded.
  RecordingBackend* Recorder() { return recorder_.get(); }
  // Where the game is to run: the game directory, or for a replay a private
  // copy of it whose settings file holds the journal's bytes.
  const std::string& Directory() const { return directory_; }

 private:
  [[noreturn]] void Refuse(int code, const std::string& why) const;

  JournalOptions options_;
  std::unique_ptr<FileSink> sink_;
  std::unique_ptr<FileSource> source_;
  std::unique_ptr<RecordingBackend> recorder_;
  std::unique_ptr<ReplayBackend> player_;
  EventLog log_;
  std::unique_ptr<LoggingBackend> logger_;
  Backend* installed_;
  std::string directory_;
  bool privateDirectory_ = false;
};
