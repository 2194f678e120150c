#include "UpdateFiles.h"

#include "VersionFile.h"
#include "platform/FileOps.h"
#include "platform/Launcher.h"

namespace UpdateFiles {

bool takeOverStagedInstallers(const std::string& programDir)
{
    const std::string installed
        = VersionFile::installerName(VersionFile::read(programDir).value_or(VersionFile::Version{}));
    const std::string folder = programDir + "update/";
    bool newer = false;
    for (const std::string& name : FileOps::glob(folder, "update*.exe")) {
        // Byte order of the zero-padded names is version order.
        if (name.compare(installed) > 0) {
            FileOps::move(folder + name, folder + "Old" + name);
            FileOps::remove(programDir + "skins/DivOR.ssk");
            FileOps::remove(programDir + "skins/DivOR-blue.ssk");
            newer = true;
        } else {
            FileOps::remove(folder + name);
        }
    }
    return newer;
}

void cleanStaleFiles(const std::string& programDir)
{
    const std::string folder = programDir + "update/";
    for (const std::string& name : FileOps::glob(folder, "*.exe"))
        FileOps::remove(folder + name);
    for (const std::string& name : FileOps::glob(programDir, "Oldupdate*.exe"))
        FileOps::remove(programDir + name);
}

namespace {
void replaceWithNewCopy(const std::string& programDir, const char* current, const char* newCopy)
{
    if (!FileOps::exists(programDir + newCopy))
        return;
    if (FileOps::exists(programDir + current))
        FileOps::remove(programDir + current);
    FileOps::move(programDir + newCopy, programDir + current);
}
} // namespace

void swapAndCheckVersion(const std::string& programDir)
{
    replaceWithNewCopy(programDir, Updater, NewUpdater);
    replaceWithNewCopy(programDir, ArchiveLib, NewArchiveLib);
    if (FileOps::exists(programDir + Updater))
        Launcher::startProgram(programDir + Updater, { "-checkversions" });
}

} // namespace UpdateFiles
