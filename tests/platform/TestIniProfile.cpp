#include "platform/IniProfile.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string fixture()
{
    return PELO_PLATFORM_DATA "sample.ini";
}

struct ReadCase
{
    const char* section;
    const char* key;
    const char* defaultValue;
    size_t bufferSize;
    std::string expected;
};

} // namespace

TEST(IniProfile, ReadsLikeThePrivateProfileCalls)
{
    const ReadCase cases[] = {
        { "PUBLISH", "tag", "", 256, "ABCDEFGHIJKLMNOP" }, // names case-insensitive, blanks trimmed
        { "publish", "CACHEPATH", "", 256, "D:\\pelo\\游戏" },
        { "PUBLISH", "tag", "", 5, "ABCD" }, // bufferSize - 1 bytes kept
        { "PUBLISH", "tag", "", 1, "" },
        { "PUBLISH", "tag", "x", 0, "" },
        { "PUBLISH", "Quoted", "", 256, "  spaced  " }, // matching quotes dropped
        { "PUBLISH", "Half", "", 256, "\"open" },
        { "PUBLISH", "QuitQuery", "0:0", 256, "0:0" }, // a comment is no key
        { "PUBLISH", "NoEquals", "d", 256, "" },
        { "PUBLISH", "Empty", "d", 256, "" },
        { "PUBLISH", "missing", "def  ", 256, "def" }, // trailing blanks of the default dropped
        { "PUBLISH", "missing", "default", 4, "def" },
        { "other", "tag", "", 256, "second section" }, // section names trimmed
        { "nosuch", "tag", "d", 256, "d" },
        { "PUBLISH", "top", "d", 256, "d" }, // lines before any section belong to none
    };
    for (const ReadCase& c : cases) {
        EXPECT_EQ(IniProfile::readString(fixture(), c.section, c.key, c.defaultValue, c.bufferSize), c.expected)
            << c.section << "/" << c.key << " buffer " << c.bufferSize;
    }
}

TEST(IniProfile, ReadsIntegersAndDefaults)
{
    TempDir dir;
    const std::string ini = dir.file("n.ini");
    TempDir::writeFile(ini, "[s]\na=42abc\nb=abc\nc=-17\nd=\ne=99999999999\nf=  +8 \ng=-99999999999\n");
    EXPECT_EQ(IniProfile::readInt(ini, "S", "a", 5), 42);
    EXPECT_EQ(IniProfile::readInt(ini, "s", "b", 5), 0);
    EXPECT_EQ(IniProfile::readInt(ini, "s", "c", 5), -17);
    EXPECT_EQ(IniProfile::readInt(ini, "s", "d", 5), 5);
    EXPECT_EQ(IniProfile::readInt(ini, "s", "e", 5), INT_MAX);
    EXPECT_EQ(IniProfile::readInt(ini, "s", "f", 5), 8);
    EXPECT_EQ(IniProfile::readInt(ini, "s", "g", 5), INT_MIN);
    EXPECT_EQ(IniProfile::readInt(ini, "s", "missing", 5), 5);
    EXPECT_EQ(IniProfile::readInt(dir.file("absent.ini"), "s", "a", -3), -3);
    EXPECT_EQ(IniProfile::readString(dir.file("absent.ini"), "s", "a", "1:1"), "1:1");
}

TEST(IniProfile, WriteChangesOneLineAndKeepsTheRest)
{
    TempDir dir;
    const std::string ini = dir.file("setting.ini");
    TempDir::writeFile(ini, TempDir::readFile(fixture()));

    ASSERT_TRUE(IniProfile::writeString(ini, "publish", "TAG", "new tag"));
    ASSERT_TRUE(IniProfile::writeString(ini, "Publish", "ShortcutPos", "3"));
    ASSERT_TRUE(IniProfile::writeString(ini, "other", "cachePath", "本地"));
    ASSERT_TRUE(IniProfile::writeString(ini, "PORTAL", "portal", "http://127.0.0.1:8080"));

    const std::string expected = "; settings written by hand\r\n"
                                 "top=outside any section\r\n"
                                 "\r\n"
                                 "[Publish]\r\n"
                                 "Tag=new tag\r\n"
                                 "cachePath=D:\\pelo\\游戏\r\n"
                                 ";QuitQuery=1:1\r\n"
                                 "Quoted=\"  spaced  \"\r\n"
                                 "Half=\"open\r\n"
                                 "NoEquals\r\n"
                                 "Number = 42abc\r\n"
                                 "Empty=\r\n"
                                 "ShortcutPos=3\r\n"
                                 "\r\n"
                                 "; about the other section\r\n"
                                 "[ other ]\r\n"
                                 "tag=second section\r\n"
                                 "cachePath=本地\r\n"
                                 "[PUBLISH]\r\n"
                                 "tag=duplicate section is not read\r\n"
                                 "\r\n"
                                 "[PORTAL]\r\n"
                                 "portal=http://127.0.0.1:8080\r\n";
    EXPECT_EQ(TempDir::readFile(ini), expected);
    EXPECT_EQ(IniProfile::readString(ini, "PUBLISH", "tag", ""), "new tag");
}

TEST(IniProfile, FirstWriteCreatesTheFile)
{
    TempDir dir;
    const std::string ini = dir.file("setting.ini");
    ASSERT_TRUE(IniProfile::writeString(ini, "PUBLISH", "cachePath", "/home/用户/pelo/"));
    ASSERT_TRUE(IniProfile::writeString(ini, "PUBLISH", "Skin", "2"));
    EXPECT_EQ(TempDir::readFile(ini), "[PUBLISH]\ncachePath=/home/用户/pelo/\nSkin=2\n");
    EXPECT_EQ(IniProfile::readInt(ini, "publish", "skin", 0), 2);
    EXPECT_FALSE(IniProfile::writeString(dir.file("no/such/folder.ini"), "s", "k", "v"));
}

TEST(IniProfile, WriteReplacesTheFileAtomically)
{
    TempDir dir;
    const std::string ini = dir.file("setting.ini");
    TempDir::writeFile(ini, "[PUBLISH]\nSkin=1\n");
    ::chmod(ini.c_str(), 0640);
    // A second name for the old file: an in-place rewrite would change what it shows.
    ASSERT_EQ(::link(ini.c_str(), dir.file("old.ini").c_str()), 0);

    ASSERT_TRUE(IniProfile::writeString(ini, "PUBLISH", "Skin", "4"));
    EXPECT_EQ(TempDir::readFile(dir.file("old.ini")), "[PUBLISH]\nSkin=1\n");
    EXPECT_EQ(TempDir::readFile(ini), "[PUBLISH]\nSkin=4\n");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files).size(), 2) << "no temporary left";
}

TEST(IniProfile, RefusesWritesThatWouldCorruptTheFile)
{
    TempDir dir;
    const std::string ini = dir.file("setting.ini");
    TempDir::writeFile(ini, "[PUBLISH]\nSkin=1\n");
    EXPECT_FALSE(IniProfile::writeString(ini, "PUBLISH", "Skin", "1\n[PUBLISH]\ntag=x"));
    EXPECT_FALSE(IniProfile::writeString(ini, "PUBLISH", "a=b", "1"));
    EXPECT_FALSE(IniProfile::writeString(ini, "PUB]LISH", "k", "1"));
    EXPECT_FALSE(IniProfile::writeString(ini, "", "k", "1"));
    EXPECT_FALSE(IniProfile::writeString(ini, "PUBLISH", " ", "1"));
    EXPECT_EQ(TempDir::readFile(ini), "[PUBLISH]\nSkin=1\n");
    // A settings file that cannot be read is never replaced by one holding only the new key.
    const std::string folder = dir.file("folder.ini");
    ::mkdir(folder.c_str(), 0755);
    EXPECT_FALSE(IniProfile::writeString(folder, "PUBLISH", "Skin", "1"));
}
