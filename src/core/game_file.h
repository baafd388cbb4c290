// The files of the game directory: opening them for reading, and the error
// stop's code for a file that cannot be opened.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/file_handle.h"

// The game directory's files, by the names the game opens them with.
inline constexpr std::string_view SettingsFileName = "flarnox3.dat";
// A save writes the new table under the settings file's name with this added,
// and renames it over the old one only when it is whole.
inline constexpr std::string_view NewSettingsSuffix = ".new";
// The title picture, the players' icons and their round-summary pictures.
inline constexpr std::string_view TitlePictureFile = "flarnox.tk0";
inline constexpr std::array<std::string_view, 3> IconFile{"", "flarnox.tk1", "flarnox.tk2"};
inline constexpr std::array<std::string_view, 3> WinPictureFile{"", "flarnox.tk3", "flarnox.tk4"};
inline constexpr std::array<std::string_view, 5> PictureFiles{
    TitlePictureFile, IconFile[1], IconFile[2], WinPictureFile[1], WinPictureFile[2]};
// Every sound clip ends so; the clip player is handed NAME + ClipSuffix.
inline constexpr std::string_view ClipSuffix = ".sou";

// 2 for a file or folder that is not there, 5 for access denied, otherwise
// the given code.
int OpenErrorCode(int error, int otherwise);

// Opens a game file for reading, or ends the program with the error stop at
// location: 2 when it is missing or is not a regular file (a folder, a pipe,
// a device), which a game file never is. Opening never waits on a pipe.
File OpenGameFile(const std::string& name, uint32_t location);
