#pragma once

#include "tests/support/TestServer.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
