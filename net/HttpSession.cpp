#include "HttpSession.h"

HttpSession& HttpSession::instance()
{
    // Never destroyed: worker threads may still finish while static objects go away at exit.
    static HttpSession* session = new HttpSession;
    return *session;
}

HttpSession::HttpSession()
{
    m_globalInit = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!m_globalInit)
        return;
    CURLSH* share = curl_share_init();
    if (!share)
        return;
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &HttpSession::lock);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &HttpSession::unlock);
    curl_share_setopt(share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    // The connection cache is not shared: libcurl documents it as unsafe between concurrent threads.
    m_share.store(share);
}

void HttpSession::lock(CURL*, curl_lock_data data, curl_lock_access, void* self)
{
    if (data >= 0 && data < CURL_LOCK_DATA_LAST)
        static_cast<HttpSession*>(self)->m_locks[data].lock();
}

void HttpSession::unlock(CURL*, curl_lock_data data, void* self)
{
    if (data >= 0 && data < CURL_LOCK_DATA_LAST)
        static_cast<HttpSession*>(self)->m_locks[data].unlock();
}

void HttpSession::setTimeoutMsForTests(int ms)
{
    m_timeoutMs.store(ms > 0 ? ms : DefaultTimeoutMs);
}

std::string HttpSession::caFile() const
{
    std::lock_guard<std::mutex> guard(m_caMutex);
    return m_caFile;
}

void HttpSession::setCaFileForTests(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_caMutex);
    m_caFile = path;
}

void HttpSession::release()
{
    CURLSH* share = m_share.exchange(nullptr);
    if (!share)
        return;
    if (curl_share_cleanup(share) != CURLSHE_OK) {
        m_share.store(share);
        return;
    }
    if (m_globalInit) {
        curl_global_cleanup();
        m_globalInit = false;
    }
}
