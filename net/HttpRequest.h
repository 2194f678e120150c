#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class CHttpThread;
class RequestPool;

// One HTTP job as its caller sees it: started here, served by a worker thread of its own.
// The worker writes the counters, the reply and the state; the caller reads them without locks:
// `response` and `authCookie` are complete before `state` turns 2 (release), so read them only
// after seeing `state` 2 (acquire) with `doneCode` 1326. Start and Stop belong to one thread.
class HttpRequest
{
public:
    static constexpr int32_t Idle = 0;
    static constexpr int32_t Running = 1;
    static constexpr int32_t Finished = 2;
    static constexpr int32_t DoneCode = 1326;
    static constexpr int32_t InitialTotal = 1000;

    HttpRequest();
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // A non-empty postData makes a POST, else a non-empty localPath a download, else a GET.
    // waitMs 0 returns at once, a positive value waits at most that long for the end of the job,
    // a negative one until the end. Offline or with an empty url nothing starts: state 0.
    void Start(const std::string& url, const std::string& localPath, int waitMs, const std::string& postData);
    // Cancels a running transfer and waits for its thread; state 2, doneCode unchanged.
    void Stop();

    bool succeeded() const { return state.load() == Finished && doneCode.load() == DoneCode; }
    // received * 100 / total, or -1 while there is no base.
    int percent() const;

    // The pool whose `completed` flag this record's successes set (the process-wide one when null).
    void attachPool(RequestPool* pool) { m_pool = pool; }

    std::atomic<int32_t> total{ InitialTotal };
    std::atomic<int32_t> received{ 0 };
    std::string response;
    std::string localPath;
    std::string postData;
    std::string authCookie;
    std::unique_ptr<CHttpThread> thread;
    std::atomic<int32_t> state{ Idle };
    std::atomic<int32_t> doneCode{ 0 };

private:
    void releaseThread();

    RequestPool* m_pool = nullptr;
};
