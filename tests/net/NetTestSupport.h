#pragma once

#include <atomic>
#include <httplib.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// A cpp-httplib server on a free loopback port, serving from its own thread.
class TestServer
{
public:
    TestServer();
    // HTTPS with the given certificate and key files.
    TestServer(const std::string& certFile, const std::string& keyFile);
    ~TestServer();

    httplib::Server& http() { return *m_server; }
    bool start();
    void stop();
    int port() const { return m_port; }
    std::string url(const std::string& path) const;

    // Handlers that hold a transfer open poll this to let the server stop.
    bool stopping() const { return m_stopping.load(); }
    // Sleeps up to ms, returning early (false) when the server stops.
    bool pause(int ms) const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<bool> m_stopping{ false };
    int m_port = 0;
    bool m_https = false;
};

// A bare TCP listener: accepts and then either holds the connection without a word or closes it.
class RawServer
{
public:
    enum class Mode { Silent, CloseAtOnce };

    explicit RawServer(Mode mode);
    ~RawServer();

    int port() const { return m_port; }
    std::string url(const std::string& path) const;
    int accepted() const { return m_accepted.load(); }

private:
    void serve();

    Mode m_mode;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<int> m_accepted{ 0 };
    std::atomic<bool> m_stop{ false };
    std::vector<int> m_held;
    std::thread m_thread;
};

// The test data folder of this layer, with a trailing '/'.
std::string netTestData();
