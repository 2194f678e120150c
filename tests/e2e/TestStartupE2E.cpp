#include "E2eSupport.h"

#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

const std::string TitlePart = "Corvan";

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

void stop(QProcess& client)
{
    if (client.state() != QProcess::NotRunning) {
        client.kill();
        client.waitForFinished(5000);
    }
}

} // namespace

TEST(StartupE2E, SecondStartBringsTheFirstForwardAndExitsWithinASecond)
{
    XServer x;
    ASSERT_TRUE(x.ok());
    ProgramDir dir;
    auto first = dir.start({ QStringLiteral("-autorun") }, &x);
    ASSERT_TRUE(clientAnswers(dir));
    EXPECT_FALSE(x.windowViewable(TitlePart)); // started in the tray

    QElapsedTimer clock;
    clock.start();
    auto second = dir.start({}, &x);
    ASSERT_TRUE(second->waitForFinished(5000));
    const qint64 secondRan = clock.elapsed();
    EXPECT_LT(secondRan, 1000);
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);

    EXPECT_TRUE(waitFor([&] { return x.windowViewable(TitlePart); }, 5000));
    EXPECT_EQ(first->state(), QProcess::Running);
    RecordProperty("second_start_ms", static_cast<int>(secondRan));
    stop(*first);
}

TEST(StartupE2E, StartAfterKill9Works)
{
    ProgramDir dir;
    auto first = dir.start({ QStringLiteral("-autorun") });
    ASSERT_TRUE(clientAnswers(dir));
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    ASSERT_TRUE(first->waitForFinished(5000));

    auto next = dir.start({ QStringLiteral("-autorun") });
    EXPECT_TRUE(clientAnswers(dir));
    QThread::msleep(300);
    EXPECT_EQ(next->state(), QProcess::Running); // it did not take itself for a second copy
    stop(*next);
}

TEST(StartupE2E, ShippedDatabaseIsMovedIntoPlace)
{
    ProgramDir dir;
    dir.write("resdata.dll", "shipped database");
    auto client = dir.start({ QStringLiteral("-autorun") });
    ASSERT_TRUE(clientAnswers(dir));
    EXPECT_TRUE(dir.exists("resdata.db"));
    EXPECT_FALSE(dir.exists("resdata.dll"));
    EXPECT_EQ(dir.read("resdata.db").substr(0, 16), "shipped database");
    EXPECT_TRUE(dir.exists("setting.ini"));
    stop(*client);
}

TEST(StartupE2E, SegvLeavesADumpAndEndsTheProcess)
{
    becomeSubreaper();
    ProgramDir dir;
    dir.write("PeloDump.dmp", "an old dump");
    auto client = dir.start({ QStringLiteral("-autorun") });
    ASSERT_TRUE(clientAnswers(dir));
    const qint64 pid = client->processId();
    ::kill(static_cast<pid_t>(pid), SIGSEGV);
    EXPECT_TRUE(client->waitForFinished(10000));
    EXPECT_EQ(client->exitStatus(), QProcess::CrashExit);
    ASSERT_TRUE(dir.exists("PeloDump.dmp"));
    EXPECT_NE(dir.read("PeloDump.dmp"), "an old dump");
    EXPECT_FALSE(dir.read("PeloDump.dmp").empty());
    // The apology box runs in a child of its own; end it.
    QThread::msleep(300);
    endAdoptedChildren(dir.file("EmberGame"), { pid });
}

TEST(StartupE2E, NewerStagedInstallerHandsOverToTheUpdater)
{
    ProgramDir dir;
    dir.write("version.ini", "[version]\nmajor=1\nminor=2\nupdate=3\n");
    dir.write("update/update010203.exe");
    dir.write("update/update010204.exe", "installer");
    dir.write("skins/DivOR.ssk");
    dir.write("skins/DivOR-blue.ssk");
    dir.write("update.exe", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/updater-args.txt\"\n");
    QFile::setPermissions(QString::fromStdString(dir.file("update.exe")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    auto client = dir.start({});
    ASSERT_TRUE(client->waitForFinished(10000));
    EXPECT_EQ(client->exitCode(), 0);
    EXPECT_TRUE(waitFor([&] { return dir.exists("updater-args.txt"); }, 5000));
    EXPECT_EQ(dir.read("updater-args.txt"), "-installupdate\n");
    EXPECT_FALSE(dir.exists("update/update010203.exe"));
    EXPECT_EQ(dir.read("update/Oldupdate010204.exe"), "installer");
    EXPECT_FALSE(dir.exists("skins/DivOR.ssk"));
    EXPECT_FALSE(dir.exists("skins/DivOR-blue.ssk"));
}
