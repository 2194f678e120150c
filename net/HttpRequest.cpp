#include "HttpRequest.h"

#include "CHttpThread.h"
#include "HttpSession.h"
#include "RequestPool.h"
#include "core/Addresses.h"
#include "core/Config.h"

HttpRequest::HttpRequest() = default;

HttpRequest::~HttpRequest()
{
    Stop();
}

void HttpRequest::Start(const std::string& url, const std::string& localPath, int waitMs, const std::string& postData)
{
    if (!Config::instance().online.load() || url.empty()) {
        state.store(Idle);
        doneCode.store(0);
        return;
    }
    releaseThread();

    this->localPath = localPath;
    this->postData = postData;
    response.clear();
    authCookie.clear();
    received.store(0);
    total.store(InitialTotal);
    doneCode.store(0);

    CHttpThread::Job job;
    job.url = url;
    job.localPath = localPath;
    job.postData = postData;
    job.cookieUrl = Addresses::instance().compositeList;
    if (postData.empty() && !localPath.empty()) {
        // Keeps a download from saturating the link; KB/s, 0 for no cap.
        int limit = Config::instance().readSettingInt("DownloadLimit", 1000);
        job.maxRecvBytesPerSecond = limit > 0 ? static_cast<int64_t>(limit) * 1024 : 0;
    }
    RequestPool& pool = m_pool ? *m_pool : RequestPool::instance();
    job.completed = &pool.completed;

    if (!HttpSession::instance().isOpen()) {
        state.store(Idle);
        return;
    }
    state.store(Running);
    thread = std::make_unique<CHttpThread>(this, std::move(job));
    if (!thread->launch()) {
        thread.reset();
        state.store(Idle);
        return;
    }
    if (waitMs != 0)
        thread->waitFor(waitMs);
}

void HttpRequest::Stop()
{
    state.store(Finished);
    releaseThread();
    // Again: a job that failed just before it was cancelled may have set the record idle.
    state.store(Finished);
}

int HttpRequest::percent() const
{
    int32_t base = total.load();
    if (base <= 0)
        return -1;
    return static_cast<int>(static_cast<int64_t>(received.load()) * 100 / base);
}

void HttpRequest::releaseThread()
{
    if (!thread)
        return;
    thread->cancel();
    thread->join();
    thread.reset();
}
