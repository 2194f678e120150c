#include "TestServer.h"

#include <chrono>

TestServer::TestServer()
    : m_server(std::make_unique<httplib::Server>())
{
    m_server->new_task_queue = [] { return new httplib::ThreadPool(24); };
}

TestServer::TestServer(const std::string& certFile, const std::string& keyFile)
    : m_server(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str()))
    , m_https(true)
{
}

TestServer::~TestServer()
{
    stop();
}

bool TestServer::start()
{
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        return false;
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Server::stop() does nothing before the loop runs, so a stop that came first would leave the
    // thread in accept() for good.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!m_server->is_running()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void TestServer::stop()
{
    m_stopping.store(true);
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

std::string TestServer::url(const std::string& path) const
{
    return std::string(m_https ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + path;
}

bool TestServer::pause(int ms) const
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (m_stopping.load())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !m_stopping.load();
}
