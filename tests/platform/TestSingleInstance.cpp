#include "platform/Messages.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <future>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

namespace {

std::string uniqueName(const char* what)
{
    return std::string("PeloTest-") + what + '-' + std::to_string(::getpid()) + ".exe";
}

// Runs a blocking client call on a worker while this thread serves the socket.
template <class F> auto whileServing(F call)
{
    auto future = std::async(std::launch::async, call);
    while (future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return future.get();
}

// The lock files stay by design; the tests' own are removed once this process is done with them.
class LockFileCleanup : public ::testing::Environment
{
public:
    void TearDown() override
    {
        QDir dir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
        const QString pattern = QStringLiteral("PeloTest-*-%1.exe-*").arg(::getpid());
        for (const QString& file : dir.entryList({ pattern }, QDir::Files | QDir::System))
            dir.remove(file);
    }
};

const auto* const s_cleanup = ::testing::AddGlobalTestEnvironment(new LockFileCleanup);

} // namespace

TEST(SingleInstance, SecondCopyAsksTheFirstToShow)
{
    const std::string name = uniqueName("show");
    SingleInstance first(name);
    ASSERT_TRUE(first.acquire());
    int shown = 0;
    QObject::connect(&first, &SingleInstance::showRequested, [&] { ++shown; });

    SingleInstance second(name);
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(whileServing([&] { return SingleInstance::askFirstToShow(name); }));
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(SingleInstance::askFirstToShow(uniqueName("nobody"), 200));
}

TEST(SingleInstance, OutsideMessagesAreAnsweredByTheHandler)
{
    const std::string name = uniqueName("msg");
    SingleInstance first(name);
    ASSERT_TRUE(first.acquire());
    intptr_t result = 7;
    // No handler yet: every message is answered with 0.
    EXPECT_TRUE(whileServing([&] { return SingleInstance::sendMessage(name, Msg::Ping, 0, 0, &result); }));
    EXPECT_EQ(result, 0);

    std::vector<std::tuple<uint32_t, intptr_t, intptr_t>> seen;
    first.setMessageHandler([&](uint32_t msg, intptr_t w, intptr_t l) -> intptr_t {
        seen.emplace_back(msg, w, l);
        return msg == Msg::Ping ? Msg::PingAnswer : 0;
    });
    EXPECT_TRUE(whileServing([&] { return SingleInstance::sendMessage(name, Msg::Ping, 0, 0, &result); }));
    EXPECT_EQ(result, static_cast<intptr_t>(Msg::PingAnswer));
    EXPECT_TRUE(whileServing([&] { return SingleInstance::sendMessage(name, Msg::UpdateStatus, -1, 0); }));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::make_tuple(Msg::UpdateStatus, intptr_t(-1), intptr_t(0)));
    EXPECT_FALSE(SingleInstance::sendMessage(uniqueName("nobody"), Msg::Ping, 0, 0, &result, 200));
}

TEST(SingleInstance, ACopyKilledHardNeverBlocksTheNextStart)
{
    const std::string name = uniqueName("kill");
    QProcess holder;
    holder.start(QStringLiteral(PELO_PLATFORM_HELPER), { QStringLiteral("hold"), QString::fromStdString(name) });
    ASSERT_TRUE(holder.waitForStarted(5000));
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    ASSERT_EQ(holder.readLine().trimmed(), "READY");

    SingleInstance second(name);
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(SingleInstance::askFirstToShow(name));
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    EXPECT_EQ(holder.readLine().trimmed(), "SHOWN");
    intptr_t result = 0;
    EXPECT_TRUE(SingleInstance::sendMessage(name, Msg::Ping, 0, 0, &result));
    EXPECT_EQ(result, static_cast<intptr_t>(Msg::PingAnswer));

    ::kill(static_cast<pid_t>(holder.processId()), SIGKILL);
    ASSERT_TRUE(holder.waitForFinished(5000));
    // Its socket file is still there; nobody answers on it.
    EXPECT_FALSE(SingleInstance::askFirstToShow(name, 300));

    SingleInstance next(name);
    EXPECT_TRUE(next.acquire());
    int shown = 0;
    QObject::connect(&next, &SingleInstance::showRequested, [&] { ++shown; });
    EXPECT_TRUE(whileServing([&] { return SingleInstance::askFirstToShow(name); }));
    EXPECT_EQ(shown, 1);
}
