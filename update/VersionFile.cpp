#include "VersionFile.h"

#include "platform/FileOps.h"
#include "platform/IniProfile.h"

#include <cstdio>

namespace VersionFile {

std::optional<Version> read(const std::string& programDir)
{
    const std::string path = programDir + "version.ini";
    if (!FileOps::exists(path))
        return std::nullopt;
    Version v;
    v.major = IniProfile::readInt(path, "version", "major", 0);
    v.minor = IniProfile::readInt(path, "version", "minor", 0);
    v.update = IniProfile::readInt(path, "version", "update", 0);
    return v;
}

std::string versionText(const std::string& programDir)
{
    const Version v = read(programDir).value_or(Version{ 0, 1, 0 });
    char text[48];
    std::snprintf(text, sizeof text, "%d.%d.%d", v.major, v.minor, v.update);
    return text;
}

std::string installerName(const Version& v)
{
    char name[64];
    std::snprintf(name, sizeof name, "update%02d%02d%02d.exe", v.major, v.minor, v.update);
    return name;
}

} // namespace VersionFile
