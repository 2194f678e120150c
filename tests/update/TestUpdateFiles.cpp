#include "platform/FileOps.h"
#include "platform/IniProfile.h"
#include "platform/Launcher.h"
#include "tests/support/TempDir.h"
#include "update/DayCheck.h"
#include "update/UpdateFiles.h"
#include "update/VersionFile.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class UpdateTest : public ::testing::Test
{
protected:
    UpdateTest()
    {
        Launcher::setRecorder([this](const Launcher::Request& r) {
            std::string line = r.target;
            for (const std::string& arg : r.args)
                line += " " + arg;
            launches.push_back(line);
            return true;
        });
    }
    ~UpdateTest() override { Launcher::setRecorder({}); }

    void write(const std::string& name, const std::string& bytes = "x") const
    {
        const std::string path = dir.file(name);
        QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
        TempDir::writeFile(path, bytes);
    }
    bool exists(const std::string& name) const { return FileOps::exists(dir.file(name)); }
    void installVersion(int major, int minor, int update) const
    {
        const std::string ini = dir.file("version.ini");
        IniProfile::writeString(ini, "version", "major", std::to_string(major));
        IniProfile::writeString(ini, "version", "minor", std::to_string(minor));
        IniProfile::writeString(ini, "version", "update", std::to_string(update));
    }

    TempDir dir;
    std::vector<std::string> launches;
};

} // namespace

TEST_F(UpdateTest, VersionText)
{
    EXPECT_EQ(VersionFile::versionText(dir.path()), "0.1.0"); // no version.ini
    EXPECT_FALSE(VersionFile::read(dir.path()));
    IniProfile::writeString(dir.file("version.ini"), "version", "minor", "7");
    EXPECT_EQ(VersionFile::versionText(dir.path()), "0.7.0"); // missing keys count as 0
    installVersion(1, 2, 3);
    EXPECT_EQ(VersionFile::versionText(dir.path()), "1.2.3");
}

TEST(VersionFile, InstallerNames)
{
    EXPECT_EQ(VersionFile::installerName({ 1, 2, 3 }), "update010203.exe");
    EXPECT_EQ(VersionFile::installerName({ 0, 0, 0 }), "update000000.exe");
    EXPECT_EQ(VersionFile::installerName({ 12, 0, 100 }), "update1200100.exe");
}

TEST_F(UpdateTest, NewerStagedInstallerIsTakenOverOlderOnesDeleted)
{
    installVersion(1, 2, 3);
    write("update/update010203.exe");
    write("update/update010204.exe", "new");
    write("update/update010202.exe");
    write("update/notes.txt");
    write("skins/DivOR.ssk");
    write("skins/DivOR-blue.ssk");
    write("skins/other.ssk");

    EXPECT_TRUE(UpdateFiles::takeOverStagedInstallers(dir.path()));
    EXPECT_FALSE(exists("update/update010203.exe"));
    EXPECT_FALSE(exists("update/update010202.exe"));
    EXPECT_FALSE(exists("update/update010204.exe"));
    EXPECT_EQ(TempDir::readFile(dir.file("update/Oldupdate010204.exe")), "new");
    EXPECT_FALSE(exists("skins/DivOR.ssk"));
    EXPECT_FALSE(exists("skins/DivOR-blue.ssk"));
    EXPECT_TRUE(exists("skins/other.ssk"));
    EXPECT_TRUE(exists("update/notes.txt"));
    EXPECT_TRUE(launches.empty());
}

TEST_F(UpdateTest, SameOrOlderInstallersOnlyAreDeleted)
{
    installVersion(1, 2, 3);
    write("update/update010203.exe");
    write("update/update000909.exe");
    write("skins/DivOR.ssk");
    EXPECT_FALSE(UpdateFiles::takeOverStagedInstallers(dir.path()));
    EXPECT_FALSE(exists("update/update010203.exe"));
    EXPECT_FALSE(exists("update/update000909.exe"));
    EXPECT_TRUE(exists("skins/DivOR.ssk"));
}

TEST_F(UpdateTest, WithoutVersionFileAnyInstallerIsNewer)
{
    write("update/update000001.exe");
    EXPECT_TRUE(UpdateFiles::takeOverStagedInstallers(dir.path()));
    EXPECT_TRUE(exists("update/Oldupdate000001.exe"));
}

TEST_F(UpdateTest, NothingStaged)
{
    EXPECT_FALSE(UpdateFiles::takeOverStagedInstallers(dir.path())); // no update folder at all
    write("update/readme.txt");
    EXPECT_FALSE(UpdateFiles::takeOverStagedInstallers(dir.path()));
}

TEST_F(UpdateTest, AMoveThatFailsStillReportsTheTakeOver)
{
    installVersion(1, 2, 3);
    write("update/update010204.exe", "new");
    write("update/Oldupdate010204.exe", "old"); // the target name is taken
    EXPECT_TRUE(UpdateFiles::takeOverStagedInstallers(dir.path()));
    EXPECT_EQ(TempDir::readFile(dir.file("update/Oldupdate010204.exe")), "old");
}

TEST_F(UpdateTest, StaleFileCleanup)
{
    write("update/update010204.exe");
    write("update/Oldupdate010204.exe");
    write("update/keep.txt");
    write("Oldupdate010101.exe");
    write("update.exe");
    write("Old.exe");
    UpdateFiles::cleanStaleFiles(dir.path());
    EXPECT_FALSE(exists("update/update010204.exe"));
    EXPECT_FALSE(exists("update/Oldupdate010204.exe"));
    EXPECT_FALSE(exists("Oldupdate010101.exe"));
    EXPECT_TRUE(exists("update/keep.txt"));
    EXPECT_TRUE(exists("update.exe"));
    EXPECT_TRUE(exists("Old.exe"));
}

TEST_F(UpdateTest, SwapPutsNewCopiesInPlaceAndStartsTheVersionCheck)
{
    write("update.exe", "old updater");
    write("updatenew.exe", "new updater");
    write("unrarnew.dll", "new lib"); // no unrar.dll yet
    UpdateFiles::swapAndCheckVersion(dir.path());
    EXPECT_EQ(TempDir::readFile(dir.file("update.exe")), "new updater");
    EXPECT_FALSE(exists("updatenew.exe"));
    EXPECT_EQ(TempDir::readFile(dir.file("unrar.dll")), "new lib");
    EXPECT_FALSE(exists("unrarnew.dll"));
    EXPECT_EQ(launches, std::vector<std::string>{ dir.file("update.exe") + " -checkversions" });
}

TEST_F(UpdateTest, SwapWithoutUpdaterStartsNothing)
{
    write("unrar.dll", "old lib");
    write("unrarnew.dll", "new lib");
    UpdateFiles::swapAndCheckVersion(dir.path());
    EXPECT_EQ(TempDir::readFile(dir.file("unrar.dll")), "new lib");
    EXPECT_TRUE(launches.empty());
}

TEST_F(UpdateTest, DayCheckRunsOnTheFirstFourthTickOfEachNewDay)
{
    write("update.exe");
    DayCheck check(dir.path());
    const int days[] = { 5, 5, 5, 5, /**/ 5, 5, 5, 5, /**/ 6, 6, 6, 7, /**/ 7, 7, 7, 7 };
    const bool ran[] = { false, false, false, true, false, false, false, false,
                         false, false, false, true, false, false, false, false };
    for (size_t i = 0; i < std::size(days); ++i)
        EXPECT_EQ(check.tickOn(days[i]), ran[i]) << "tick " << i + 1;
    EXPECT_EQ(launches.size(), 2u);
    const int today = DayCheck::localDayOfMonth();
    EXPECT_TRUE(today >= 1 && today <= 31);
}
