#pragma once

#include <optional>
#include <string>

// The installed version: "version.ini" in the program directory, section "version", keys
// "major", "minor", "update" (a missing key counts as 0).
namespace VersionFile {

struct Version
{
    int major = 0;
    int minor = 0;
    int update = 0;
};

// Empty when "version.ini" is missing.
std::optional<Version> read(const std::string& programDir);
// "%d.%d.%d"; "0.1.0" when the file is missing.
std::string versionText(const std::string& programDir);
// "update%02d%02d%02d.exe"
std::string installerName(const Version& version);

} // namespace VersionFile
