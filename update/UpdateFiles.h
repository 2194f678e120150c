#pragma once

#include <string>

// The client's side of the self-update: staged installers, stale files, the updater swap.
// Every file operation fails silently. programDir ends in '/'.
namespace UpdateFiles {

inline constexpr const char* Updater = "update.exe";
inline constexpr const char* NewUpdater = "updatenew.exe";
inline constexpr const char* ArchiveLib = "unrar.dll";
inline constexpr const char* NewArchiveLib = "unrarnew.dll";

// Moves every staged "update/update*.exe" newer than the installed version to "update/Old<name>"
// (and deletes both skin files), deletes the others. True when a newer one was found.
bool takeOverStagedInstallers(const std::string& programDir);

// Deletes "update/*.exe" and "Oldupdate*.exe" in the program directory.
void cleanStaleFiles(const std::string& programDir);

// Puts "updatenew.exe" and "unrarnew.dll" in place, then starts "update.exe -checkversions"
// when the updater exists.
void swapAndCheckVersion(const std::string& programDir);

} // namespace UpdateFiles
