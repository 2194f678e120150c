#include "platform/FileOps.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST(FileOps, GlobMatchesWildcardsOnWholeCharacters)
{
    TempDir dir;
    for (const char* name : { "update1.2.4.exe", "UPDATE1.2.3.EXE", "update.exe", "updatenew.exe", "update7.exe",
                              "readme", "本地.txt", "x.exe.bak" })
        TempDir::writeFile(FileOps::nativePath(dir.file(name)), "x");
    QDir(QString::fromStdString(dir.path())).mkdir(QStringLiteral("update_dir.exe")); // folders never match

    struct Case
    {
        const char* pattern;
        std::vector<std::string> expected;
    } cases[] = {
        { "update*.exe", { "UPDATE1.2.3.EXE", "update.exe", "update1.2.4.exe", "update7.exe", "updatenew.exe" } },
        { "update?.exe", { "update7.exe" } },
        { "??.txt", { "本地.txt" } },
        { "本*", { "本地.txt" } },
        { "*.*",
          { "UPDATE1.2.3.EXE", "readme", "update.exe", "update1.2.4.exe", "update7.exe", "updatenew.exe", "x.exe.bak",
            "本地.txt" } },
        { "*.exe", { "UPDATE1.2.3.EXE", "update.exe", "update1.2.4.exe", "update7.exe", "updatenew.exe" } },
        { "readme?", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(sorted(FileOps::glob(dir.path(), c.pattern)), sorted(c.expected)) << c.pattern;
    EXPECT_TRUE(FileOps::glob(dir.file("missing"), "*").empty());
}

TEST(FileOps, PathsAreGbkWithEitherSeparator)
{
    TempDir dir;
    std::string winPath = dir.path() + "游戏\\存档\\";
    EXPECT_EQ(FileOps::normalise(winPath), dir.path() + "游戏/存档/");
    ASSERT_TRUE(FileOps::makeSurePathExists(winPath));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(dir.path()) + QStringLiteral(u"游戏/存档")).isDir());
    EXPECT_TRUE(FileOps::isDirectory(dir.path() + "游戏"));

    ASSERT_TRUE(FileOps::makeSurePathExists(dir.path() + "a/b/file.txt")); // the last part is a file name
    EXPECT_TRUE(FileOps::isDirectory(dir.path() + "a/b"));
    EXPECT_FALSE(FileOps::exists(dir.path() + "a/b/file.txt"));
    TempDir::writeFile(dir.file("plain"), "x");
    EXPECT_FALSE(FileOps::makeSurePathExists(dir.path() + "plain/sub/"));

    ASSERT_TRUE(FileOps::writeFileAtomic(winPath + "存档.dat", "payload"));
    std::string bytes;
    ASSERT_TRUE(FileOps::readFile(dir.path() + "游戏/存档/存档.dat", bytes));
    EXPECT_EQ(bytes, "payload");
    ASSERT_TRUE(FileOps::readFile(winPath + "存档.dat", bytes, 3));
    EXPECT_EQ(bytes, "pay");
    EXPECT_FALSE(FileOps::readFile(dir.file("missing"), bytes));
    EXPECT_FALSE(FileOps::readFile(dir.path() + "a", bytes));
    EXPECT_FALSE(FileOps::writeFileAtomic(dir.path() + "none/x.dat", "x"));
}

TEST(FileOps, MoveNeverOverwritesAndRemoveDeletes)
{
    TempDir dir;
    TempDir::writeFile(dir.file("a"), "A");
    TempDir::writeFile(dir.file("b"), "B");
    EXPECT_FALSE(FileOps::move(dir.file("a"), dir.file("b")));
    EXPECT_EQ(TempDir::readFile(dir.file("a")), "A");
    EXPECT_EQ(TempDir::readFile(dir.file("b")), "B");

    ASSERT_TRUE(FileOps::move(dir.file("a"), dir.path() + "旧a"));
    EXPECT_FALSE(FileOps::exists(dir.file("a")));
    EXPECT_EQ(TempDir::readFile(FileOps::nativePath(dir.path() + "旧a")), "A");
    EXPECT_FALSE(FileOps::move(dir.file("a"), dir.file("c")));

    EXPECT_TRUE(FileOps::remove(dir.path() + "旧a"));
    EXPECT_FALSE(FileOps::exists(dir.path() + "旧a"));
    EXPECT_FALSE(FileOps::remove(dir.path() + "旧a"));
}

TEST(FileOps, ProgramDirIsTheExecutablesFolder)
{
    const std::string dir = FileOps::programDir();
    EXPECT_EQ(dir, QCoreApplication::applicationDirPath().toStdString() + '/');
    FileOps::setProgramDirForTests("/tmp\\stage");
    EXPECT_EQ(FileOps::programDir(), "/tmp/stage/");
    FileOps::setProgramDirForTests("");
    EXPECT_EQ(FileOps::programDir(), dir);
}
