#include "platform/CrashHandler.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

__attribute__((noinline, no_sanitize("address", "undefined"))) void dereferenceNull()
{
    volatile int* volatile p = nullptr;
    *p = 1;
}

// Runs 'body' in a forked child; returns the wait status.
int inChild(const std::function<void()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("PELO_CRASH_BOX", "0", 1);
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

std::string section(const std::string& dump, const std::string& name)
{
    const size_t start = dump.find("\n" + name + ":\n");
    if (start == std::string::npos)
        return {};
    const size_t body = start + name.size() + 3;
    const size_t end = dump.find("\n\n", body);
    return dump.substr(body, end == std::string::npos ? std::string::npos : end - body);
}

} // namespace

TEST(CrashHandler, FaultOnAWorkerThreadWritesTheDumpAndEndsTheProcess)
{
    TempDir dir;
    const std::string base = dir.path() + "PeloDump";
    TempDir::writeFile(base + ".dmp", std::string(200000, '#')); // an old dump, larger than the new one

    const int status = inChild([&] {
        CrashHandler::install("ignored");
        CrashHandler::install(base);
        std::thread(dereferenceNull).join();
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    const std::string dump = TempDir::readFile(base + ".dmp");
    EXPECT_EQ(dump.rfind("PeloDump\nsignal: 11 SIGSEGV\ncode: 1\naddress: 0x0000000000000000\n", 0), 0u) << dump;
    EXPECT_EQ(dump.find("####"), std::string::npos) << "the old dump is overwritten, not appended to";
#if defined(__x86_64__)
    EXPECT_NE(section(dump, "registers").find("rip 0x"), std::string::npos);
#endif
    const std::string backtrace = section(dump, "backtrace");
    EXPECT_GE(std::count(backtrace.begin(), backtrace.end(), '\n'), 2) << backtrace;
    const std::string exe = QCoreApplication::applicationFilePath().toStdString();
    EXPECT_NE(backtrace.find(exe.substr(exe.rfind('/'))), std::string::npos) << backtrace;
    EXPECT_NE(dump.find("\nmaps:\n"), std::string::npos);
    EXPECT_NE(dump.substr(dump.find("\nmaps:\n")).find(exe), std::string::npos);
}

TEST(CrashHandler, ReleasedHandlerLeavesTheDefaultCrash)
{
    TempDir dir;
    const std::string base = dir.path() + "PeloDump";
    const int status = inChild([&] {
        CrashHandler::install(base);
        if (CrashHandler::dumpPath() != base + ".dmp")
            ::_exit(1);
        CrashHandler::release();
        if (!CrashHandler::dumpPath().empty())
            ::_exit(2);
        dereferenceNull();
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
    // The handler from before install() is back: the default, or a sanitizer's that aborts.
    EXPECT_TRUE(WTERMSIG(status) == SIGSEGV || WTERMSIG(status) == SIGABRT) << WTERMSIG(status);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(base + ".dmp")));
}

TEST(CrashHandler, ApologyIsShownByAChildProcess)
{
    TempDir dir;
    const std::string base = dir.path() + "PeloDump";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PELO_CRASH_BOX"));
    env.insert(QStringLiteral("PELO_TEST_BOX_MARK"), QString::fromStdString(dir.file("box")));
    QProcess crashing;
    crashing.setProcessEnvironment(env);
    crashing.start(QStringLiteral(PELO_PLATFORM_HELPER),
                   { QStringLiteral("crash"), QString::fromStdString(base), QStringLiteral("abort") });
    ASSERT_TRUE(crashing.waitForFinished(10000));
    EXPECT_EQ(crashing.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(TempDir::readFile(base + ".dmp").rfind("PeloDump\nsignal: 6 SIGABRT\n", 0), 0u);

    QElapsedTimer clock;
    clock.start();
    while (TempDir::readFile(dir.file("box")).empty() && clock.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_EQ(TempDir::readFile(dir.file("box")), "shown");
}
