#include "platform/Launcher.h"
#include "tests/support/TempDir.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class LauncherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Launcher::setRecorder([this](const Launcher::Request& r) {
            requests.push_back(r);
            return true;
        });
    }
    void TearDown() override { Launcher::setRecorder({}); }

    std::vector<Launcher::Request> requests;
    TempDir dir;
};

} // namespace

TEST_F(LauncherTest, RecorderSeesOnlyTheStartsTheSystemWouldSee)
{
    TempDir::writeFile(dir.file("update.exe"), "#!/bin/sh\n");
    EXPECT_FALSE(Launcher::startProgram(dir.file("Ziredevi.exe"), { "-install" }));
    EXPECT_FALSE(Launcher::startProgram(dir.path(), {}));
    EXPECT_TRUE(Launcher::startProgram(dir.path() + "update.exe", { "-installupdate" }));
    EXPECT_TRUE(Launcher::openDocument("http://127.0.0.1/游戏?id=1"));
    EXPECT_FALSE(Launcher::openDocument(dir.file("missing.txt")));
    EXPECT_FALSE(Launcher::openDocument(""));

    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, Launcher::Request::Program);
    EXPECT_EQ(requests[0].target, dir.path() + "update.exe");
    EXPECT_EQ(requests[0].args, std::vector<std::string>{ "-installupdate" });
    EXPECT_EQ(requests[1].kind, Launcher::Request::Document);
    EXPECT_EQ(requests[1].target, "http://127.0.0.1/游戏?id=1");
}

TEST_F(LauncherTest, StartsAProgramDetachedWithItsArguments)
{
    Launcher::setRecorder({});
    const std::string program = dir.path() + "update.exe";
    TempDir::writeFile(program, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.out.tmp\" && mv \"$0.out.tmp\" \"$0.out\"\n");
    ::chmod(program.c_str(), 0755);
    ASSERT_TRUE(Launcher::startProgram(dir.path() + "update.exe", { "-checkversions", "游戏 目录" }));

    QElapsedTimer clock;
    clock.start();
    while (TempDir::readFile(program + ".out").empty() && clock.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_EQ(TempDir::readFile(program + ".out"), "-checkversions|\xe6\xb8\xb8\xe6\x88\x8f \xe7\x9b\xae\xe5\xbd\x95|");
}
