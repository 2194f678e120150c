#include "CoreTestSupport.h"
#include "core/Config.h"
#include "platform/IniProfile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

std::string fixture(const char* name)
{
    return std::string(PELO_CORE_TEST_DATA) + "/" + name;
}

class ConfigTest : public ::testing::Test, public ProgramDirFixture
{
protected:
    std::string setting(const std::string& key) const
    {
        return IniProfile::readString(file("setting.ini"), "PUBLISH", key, "<missing>");
    }
    void useFixture() const { write("setting.ini", TempDir::readFile(fixture("setting.ini"))); }
};

} // namespace

TEST(ConfigSplitPair, SplitsAtTheFirstColonTakingPCharactersFromEachEnd)
{
    struct Case
    {
        const char* value;
        int a, b;
    };
    const Case cases[] = {
        { "1:0", 1, 0 },     { "0:1", 0, 1 },   { "1:1", 1, 1 },
        { "0:0", 0, 0 },     { "10:1", 10, 0 }, // b is the last two characters ":1"
        { "123:", 123, 23 }, // b is the last three characters "23:"
        { ":1", 0, 0 }, // p = 0: both halves empty
        { "x:1", 0, 1 },     { "1:x", 1, 0 },   { "11", 0, 0 },
        { "", 0, 0 },        { "1:2:3", 1, 3 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Config::splitPair(c.value), std::make_pair(c.a, c.b)) << c.value;
    }
}

TEST_F(ConfigTest, OldSettingsFileReadsAsWritten)
{
    useFixture();
    Config config;
    EXPECT_FALSE(config.splitGamelistFirst()); // 0:1
    EXPECT_FALSE(config.splitGamelistSecond());
    EXPECT_EQ(Config::splitPair(config.readSetting("QuitQuery", "0:0")), std::make_pair(1, 0));
    // PlayAct missing: game area off, side bar on; turning the side bar off writes 1:0.
    EXPECT_FALSE(config.playActGameArea());
    EXPECT_TRUE(config.playActSideBar());
    config.setPlayActSideBar(false);
    EXPECT_EQ(setting("PlayAct"), "1:0");
    config.setPlayActGameArea(false);
    EXPECT_EQ(setting("PlayAct"), "0:0");
    EXPECT_EQ(config.shortcutPos(), 1);
    // Other sections, keys and the comment survive the writes.
    const std::string text = TempDir::readFile(file("setting.ini"));
    EXPECT_NE(text.find("; written by an older client"), std::string::npos);
    EXPECT_NE(text.find("portal=http://ini-portal.test/"), std::string::npos);
    EXPECT_EQ(setting("QuitQuery"), "1:0");
}

TEST_F(ConfigTest, DefaultsWithoutSettingsFile)
{
    Config config;
    EXPECT_TRUE(config.splitGamelistFirst());
    EXPECT_TRUE(config.splitGamelistSecond());
    EXPECT_FALSE(config.playActGameArea());
    EXPECT_TRUE(config.playActSideBar());
    EXPECT_EQ(config.shortcutPos(), 2);
    EXPECT_FALSE(exists("setting.ini")); // reading never creates the file
}

TEST_F(ConfigTest, WritersClampAndJoin)
{
    Config config;
    const std::pair<int, const char*> positions[] = { { 7, "3" }, { -2, "0" }, { 1, "1" } };
    for (const auto& [side, stored] : positions) {
        config.setShortcutPos(side);
        EXPECT_EQ(setting("ShortcutPos"), stored) << side;
        EXPECT_EQ(config.layout.dockSide, std::atoi(stored));
    }
    config.setSplitGamelist(true, false);
    EXPECT_EQ(setting("SplitGamelist"), "1:0");
    EXPECT_TRUE(config.splitGamelistFirst());
    EXPECT_FALSE(config.splitGamelistSecond());
    config.setSplitGamelist(false, true);
    EXPECT_EQ(setting("SplitGamelist"), "0:1");
}

TEST_F(ConfigTest, LoadWithoutSettingsFileUsesBuiltInTagAndHomeCache)
{
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(dir.path() + "home"));
    Config config;
    config.load();
    qputenv("HOME", oldHome);

    EXPECT_EQ(config.tag, "1234567890abcdef");
    EXPECT_EQ(config.cachePath(), dir.path() + "home/pelo/");
    EXPECT_TRUE(FileOps::isDirectory(dir.path() + "home/pelo"));
    EXPECT_EQ(setting("cachePath"), dir.path() + "home/pelo/"); // written back, file created
}

TEST_F(ConfigTest, LoadReadsTagAndCachePathAndClearsLayoutModesForDirectGame)
{
    useFixture();
    IniProfile::writeString(file("setting.ini"), "PUBLISH", "cachePath", dir.path() + "cache");
    Config config;
    config.layout.layoutMode1 = 3;
    config.layout.layoutMode2 = 4;
    config.directGame = true;
    config.load();
    EXPECT_EQ(config.tag, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(config.cachePath(), dir.path() + "cache/");
    EXPECT_EQ(config.layout.layoutMode1, 0);
    EXPECT_EQ(config.layout.layoutMode2, 0);
}

TEST_F(ConfigTest, LoadWithAnEmptyCachePathUsesTheDefault)
{
    for (const char* value : { "", "   " }) {
        write("setting.ini", std::string("[PUBLISH]\ntag=ABCDEFGHIJKLMNOP\ncachePath=") + value + "\n");
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString(dir.path() + "home"));
        Config config;
        config.load();
        qputenv("HOME", oldHome);
        EXPECT_EQ(config.cachePath(), dir.path() + "home/pelo/") << '"' << value << '"';
        EXPECT_EQ(setting("cachePath"), dir.path() + "home/pelo/");
        EXPECT_EQ(config.tag, "ABCDEFGHIJKLMNOP");
    }
}

TEST_F(ConfigTest, CachePathRules)
{
    Config config;
    config.setCachePath("");
    EXPECT_EQ(config.cachePath(), "");
    EXPECT_FALSE(exists("setting.ini"));

    // Separator '/', a trailing one appended, folders created, the path written.
    config.setCachePath(dir.path() + "games/flash");
    EXPECT_EQ(config.cachePath(), dir.path() + "games/flash/");
    EXPECT_TRUE(FileOps::isDirectory(dir.path() + "games/flash"));
    EXPECT_EQ(setting("cachePath"), dir.path() + "games/flash/");

    // A foreign separator in the new text is kept as given (the folder is still made); the stored
    // path is normalised before the next comparison, so the same folder with '/' is no change.
    config.setCachePath(dir.path() + "x\\y");
    EXPECT_EQ(config.cachePath(), dir.path() + "x\\y/");
    EXPECT_TRUE(FileOps::isDirectory(dir.path() + "x/y"));
    IniProfile::writeString(file("setting.ini"), "PUBLISH", "cachePath", "untouched");
    config.setCachePath(dir.path() + "x/y");
    EXPECT_EQ(config.cachePath(), dir.path() + "x/y/");
    EXPECT_EQ(setting("cachePath"), "untouched");

    // A folder that cannot be made: the program directory, also written.
    write("blocker");
    config.setCachePath(dir.path() + "blocker/sub");
    EXPECT_EQ(config.cachePath(), dir.path());
    EXPECT_EQ(setting("cachePath"), dir.path());
}

TEST_F(ConfigTest, CachePathNormalisationKeepsDoubleByteCharacters)
{
    // The second byte of this character is 0x5C, the code of '\'.
    const std::string name = "嘰";
    ASSERT_EQ(name.size(), 2u);
    ASSERT_EQ(name[1], '\\');
    Config config;
    config.setCachePath(dir.path() + name);
    EXPECT_EQ(config.cachePath(), dir.path() + name + "/");
    IniProfile::writeString(file("setting.ini"), "PUBLISH", "cachePath", "untouched");
    config.setCachePath(dir.path() + name + "/");
    EXPECT_EQ(config.cachePath(), dir.path() + name + "/");
    EXPECT_EQ(setting("cachePath"), "untouched");
}

TEST_F(ConfigTest, DatabaseMigration)
{
    struct Case
    {
        bool db, dll;
        bool dbAfter, dllAfter;
        const char* dbContent;
    };
    const Case cases[] = {
        { false, true, true, false, "shipped" }, // moved into place
        { true, true, true, true, "live" }, // both present: nothing moved
        { true, false, true, false, "live" },
        { false, false, false, false, "" },
    };
    for (const Case& c : cases) {
        ProgramDirFixture program;
        if (c.db)
            program.write("resdata.db", "live");
        if (c.dll)
            program.write("resdata.dll", "shipped");
        Config config;
        EXPECT_EQ(program.exists("resdata.db"), c.dbAfter);
        EXPECT_EQ(program.exists("resdata.dll"), c.dllAfter);
        if (c.dbAfter) {
            EXPECT_EQ(TempDir::readFile(program.file("resdata.db")), c.dbContent);
        }
    }
}

TEST(ConfigRecord, DefaultsOfTheRecord)
{
    Config config;
    ASSERT_EQ(config.categoryNames.size(), 17u);
    EXPECT_EQ(config.categoryNames.front(), "综合");
    EXPECT_EQ(config.categoryNames[14], "双人小游戏");
    EXPECT_EQ(config.categoryNames.back(), "策略");
    EXPECT_EQ(config.settingsPath(), config.programDir() + "setting.ini");
    EXPECT_EQ(config.logonKey.size(), 8u);
    EXPECT_EQ(config.layout.mainWidth, 1024);
    EXPECT_EQ(config.layout.mainHeight, 713);
    EXPECT_EQ(config.layout.dockSide, 2);
    EXPECT_EQ(config.layout.n28, 8);
    EXPECT_FALSE(config.online);
}
