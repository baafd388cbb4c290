/*
 * Takes stock of a game directory and compares two such records. ReadStartState gathers the
 * settings bytes and a mark for each picture and clip it lists; Differences turns two headers into
 * a list of names, empty when they agree, which JournalSession prints when it refuses a replay.
 */
#include "session/start_state.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "core/game_file.h"

namespace session {

journal::Header ReadStartState(const std::string& dir) {
  journal::Header header;
  const std::filesystem::path root(dir);
  header.settings =
      journal::ReadFileBytes(root / std::string(SettingsFileName), journal::MaxSettingsBytes);
  std::vector<std::string> clips;
  std::error_code fault;
  for (const auto& item : std::filesystem::directory_iterator(root, fault)) {
    const std::string name = item.path().filename().string();
    if (name.ends_with(ClipSuffix) && journal::ValidFileName(name)) clips.push_back(name);
  }
  std::sort(clips.begin(), clips.end());
  // The pictures keep their places within MaxFiles and only clips are cut. Directory order is
  // unspecified, so sorting first makes the cut the same each time.
  clips.resize(std::min(clips.size(), journal::MaxFiles - PictureFiles.size()));
  std::vector<std::string> names(PictureFiles.begin(), PictureFiles.end());
  names.insert(names.end(), clips.begin(), clips.end());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) header.files.push_back(journal::MarkFile(root, name));
  return header;
}

std::vector<std::string> DifferentFiles(const std::vector<journal::FileMark>& want,
                                        const std::vector<journal::FileMark>& have) {
  using Marks = std::pair<const journal::FileMark*, const journal::FileMark*>;
  // Joining by name makes the order of the lists irrelevant; a file listed on one side only leaves
  // the other pointer null.
  std::map<std::string, Marks> files;
  for (const journal::FileMark& file : want) files[file.name].first = &file;
  for (const journal::FileMark& file : have) files[file.name].second = &file;
  std::vector<std::string> names;
  for (const auto& [name, marks] : files) {
    const bool wantIt = marks.first && marks.first->present;
    const bool haveIt = marks.second && marks.second->present;
    // Unlisted and listed as absent count the same, so a file missing on both sides is no
    // difference.
    if (wantIt != haveIt || (wantIt && !(*marks.first == *marks.second))) names.push_back(name);
  }
  return names;
}

std::vector<std::string> Differences(const journal::Header& want, const journal::Header& have) {
  std::vector<std::string> names;
  if (want.program != have.program) names.push_back("program " + want.program);
  if (want.settings != have.settings) names.emplace_back(SettingsFileName);
  for (std::string& name : DifferentFiles(want.files, have.files)) names.push_back(std::move(name));
  return names;
}

}  // namespace session
