#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <curl/curl.h>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class HttpRequest;

// The worker of one HTTP job: a thread of its own with one libcurl easy handle. It runs the job
// (GET text, download to a file, or POST a form), publishes the outcome on its HttpRequest and
// ends. Cancel() makes a running transfer stop at once; the owner then joins.
class CHttpThread
{
public:
    struct Job
    {
        std::string url;
        std::string localPath;
        std::string postData;
        std::string cookieUrl; // the address whose cookie a GET reports
        int64_t maxRecvBytesPerSecond = 0; // downloads only; 0: no cap
        std::atomic<bool>* completed = nullptr; // the pool flag a success sets
    };

    static constexpr int ExitFailed = 2;
    static constexpr int MaxAttempts = 3;
    static constexpr size_t TextChunk = 30720;

    CHttpThread(HttpRequest* request, Job job);
    ~CHttpThread(); // cancels and joins when still running
    CHttpThread(const CHttpThread&) = delete;
    CHttpThread& operator=(const CHttpThread&) = delete;

    bool launch();
    // True when the job ended within ms (a negative ms waits for the end).
    bool waitFor(int ms);
    void cancel();
    void join();
    int exitCode() const { return m_exitCode.load(); }

private:
    void run();
    bool runJob();
    bool get();
    bool download();
    bool post();

    bool prepare(long bufferSize);
    CURLcode performWithRetries(int attempts, const std::function<bool()>& resetAttempt);
    CURLcode performOnce();
    bool retryable(CURLcode result) const;
    long msAheadOfCap(std::chrono::steady_clock::time_point now) const;
    long responseCode() const;
    void takeContentLength();
    std::string cookieFor(const std::string& url, const std::string& name) const;

    enum class Body { Take, Skip, Refuse };
    static size_t onText(char* data, size_t size, size_t count, void* self);
    static size_t onFile(char* data, size_t size, size_t count, void* self);
    static int onProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow);
    Body acceptBody(size_t bytes);

    void complete();
    void fail();

    std::string m_url;
    CURL* m_easy = nullptr;
    CURLM* m_multi = nullptr;
    int m_timeoutMs = 3000;
    int m_retries = 0;
    std::atomic<int> m_exitCode{ 0 };
    std::string m_reply;
    HttpRequest* m_request = nullptr;

    Job m_job;
    std::string m_cookie;
    std::string m_partPath;
    std::FILE* m_file = nullptr;
    struct curl_slist* m_headers = nullptr;
    bool m_bodyStarted = false;
    std::chrono::steady_clock::time_point m_lastActivity;
    curl_off_t m_bytesMoved = 0;
    int64_t m_attemptBytes = 0;
    bool m_capPaused = false;
    std::chrono::steady_clock::time_point m_bodyStart;
    std::atomic<bool> m_cancel{ false };
    std::thread m_thread;
    std::mutex m_doneMutex;
    std::condition_variable m_doneCv;
    bool m_done = false;
};
