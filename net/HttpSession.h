#pragma once

#include <array>
#include <atomic>
#include <curl/curl.h>
#include <mutex>
#include <string>

// The shared internet connection: libcurl's global state and the one share handle through which
// every job sees the same cookies, name lookups and TLS sessions. Made while the program loads
// (before any worker thread), released at quit.
class HttpSession
{
public:
    static constexpr int DefaultTimeoutMs = 3000;

    // The first call initialises libcurl; later calls return the same session.
    static HttpSession& instance();

    // False once released: no new job may start then.
    bool isOpen() const { return m_share.load() != nullptr; }
    CURLSH* share() const { return m_share.load(); }

    // Connection and data time-out of every job.
    int timeoutMs() const { return m_timeoutMs.load(); }
    void setTimeoutMsForTests(int ms);

    // Extra certificate authorities to trust (a test server's own CA); empty: the system's only.
    std::string caFile() const;
    void setCaFileForTests(const std::string& path);

    // At quit, after every job has been stopped. A share still used by a running job is kept.
    void release();

    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

private:
    HttpSession();

    static void lock(CURL* handle, curl_lock_data data, curl_lock_access access, void* self);
    static void unlock(CURL* handle, curl_lock_data data, void* self);

    std::atomic<CURLSH*> m_share{ nullptr };
    std::array<std::mutex, CURL_LOCK_DATA_LAST> m_locks;
    std::atomic<int> m_timeoutMs{ DefaultTimeoutMs };
    mutable std::mutex m_caMutex;
    std::string m_caFile;
    bool m_globalInit = false;
};
