#pragma once

#include <atomic>
#include <httplib.h>
#include <memory>
#include <string>
#include <thread>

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
