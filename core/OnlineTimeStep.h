#pragma once

#include <cstdint>
#include <string>

// What the online-time step asks of the main window.
class OnlineTimeHost
{
public:
    virtual ~OnlineTimeHost() = default;
    virtual void rotateTextLink() = 0;
    // Queue a request on the request pool; its reply goes to the handler of that key.
    virtual void queueRequest(const std::string& url, int handlerKey) = 0;
};

// Advanced by the main window's timer 1 (every 6000 ms): rotates the text link on every second
// tick and sends the hourly advertising request on every 361st.
class OnlineTimeStep
{
public:
    static constexpr uint32_t Advance = 10000;
    static constexpr uint32_t LinkPeriod = 10000;
    static constexpr uint32_t AdvertPeriod = 3600000;
    static constexpr int AdvertHandlerKey = 1;

    explicit OnlineTimeStep(OnlineTimeHost& host);

    void tick();
    // The hourly advertising address, with the user fields when someone is logged on.
    static std::string hourlyAdvertUrl();

    uint32_t linkCounter() const { return m_linkCounter; }
    uint32_t advertCounter() const { return m_advertCounter; }

private:
    OnlineTimeHost& m_host;
    uint32_t m_linkCounter = 0;
    uint32_t m_advertCounter = 0;
};
