#include "core/Config.h"
#include "core/ConnectivityProbe.h"
#include "platform/CWndBase.h"
#include "platform/Messages.h"
#include "tests/support/TestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// The probe's answer: "ok" at the root.
class LoopbackServer
{
public:
    LoopbackServer()
    {
        m_server.http().Get(
            "/", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
        m_server.start();
    }
    std::string url() const { return m_server.url("/"); }

private:
    TestServer m_server;
};

// A port that refuses connections: bound, never listened on.
class ClosedPort
{
public:
    ClosedPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), len);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~ClosedPort() { ::close(m_fd); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    int m_fd = -1;
    int m_port = 0;
};

struct RecordingWindow : CWndBase
{
    std::vector<std::pair<uint32_t, WPARAM>> messages;
    LRESULT onMessage(uint32_t msg, WPARAM wParam, LPARAM) override
    {
        messages.emplace_back(msg, wParam);
        return 0;
    }
};

} // namespace

TEST(ConnectivityProbe, AnyHttpAnswerIsOnline)
{
    LoopbackServer server;
    EXPECT_TRUE(ConnectivityProbe::check(server.url()));
    EXPECT_TRUE(ConnectivityProbe::check(server.url() + "missing-page")); // a 404 is still an answer
}

TEST(ConnectivityProbe, RefusedOrUnresolvableIsOfflineWithinTheTimeOut)
{
    QElapsedTimer clock;
    clock.start();
    ClosedPort closed;
    EXPECT_FALSE(ConnectivityProbe::check(closed.url()));
    EXPECT_FALSE(ConnectivityProbe::check("not a url"));
    EXPECT_LT(clock.elapsed(), 1000); // refused at once, not after the time-out
}

TEST(ConnectivityProbe, SilentServerIsOfflineAfterTheTimeOut)
{
    httplib::Server silent; // listens, never serves
    const int port = silent.bind_to_any_port("127.0.0.1");
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ConnectivityProbe::check("http://127.0.0.1:" + std::to_string(port) + "/", 300));
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(ConnectivityProbe, ThreadStoresTheFlagAndPostsTheAnswerToTheMainWindow)
{
    RecordingWindow window;
    CWndBase::setMainWindow(&window);
    LoopbackServer server;
    std::thread([url = server.url()] { EXPECT_EQ(ConnectivityProbe::run(url), 1); }).join();
    EXPECT_TRUE(Config::instance().online);
    ClosedPort closed;
    std::thread([url = closed.url()] { ConnectivityProbe::run(url); }).join();
    EXPECT_FALSE(Config::instance().online);

    QCoreApplication::processEvents();
    ASSERT_EQ(window.messages.size(), 2u);
    for (const auto& [msg, wParam] : window.messages) {
        EXPECT_EQ(msg, Msg::Connectivity);
        EXPECT_EQ(wParam, 123u);
    }
    CWndBase::setMainWindow(nullptr);
}
