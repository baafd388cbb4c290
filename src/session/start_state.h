// What a game directory holds when a game starts from it, as a journal marks
// it and a replay or a network peer checks it: the game's own files, by the
// names the game opens them with.
#pragma once

#include <string>
#include <vector>

#include "journal/journal.h"

namespace session {

// The start state of the game directory dir: the settings file's bytes and the
// marks of the five pictures and of every clip, sorted by name.
journal::Header ReadStartState(const std::string& dir);

// The names, sorted, of the files present in one list and not in the other,
// or present in both with other marks.
std::vector<std::string> DifferentFiles(const std::vector<journal::FileMark>& want,
                                        const std::vector<journal::FileMark>& have);

// The names of the files whose marks in have differ from want (the settings
// file by its name), and "program VERSION" when the versions differ; empty
// when all are the same.
std::vector<std::string> Differences(const journal::Header& want, const journal::Header& have);

}  // namespace session
