#include "CHttpThread.h"

#include "HttpRequest.h"
#include "HttpSession.h"
#include "core/Config.h"
#include "platform/CWndBase.h"
#include "platform/FileOps.h"
#include "platform/Messages.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr const char* AuthCookieName = "geXiadWZXhphfp";
constexpr const char* FormContentType = "Content-Type:   application/x-www-form-urlencoded";
constexpr const char* PartnerReferer = "Referer: http://www.example.com/";
constexpr long FileChunk = 524288;
constexpr long MinChunk = 1024;
constexpr long StallCheckMs = 100;

void lowerAscii(std::string& text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
}

struct UrlParts
{
    std::string scheme;
    std::string host;
    std::string path;
};

// Scheme, host and path of an absolute http or https address; false for anything else.
bool parseHttpUrl(const std::string& url, UrlParts& parts)
{
    CURLU* handle = curl_url();
    if (!handle)
        return false;
    bool ok = curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    auto part = [&](CURLUPart which, std::string& out) {
        char* text = nullptr;
        if (curl_url_get(handle, which, &text, 0) != CURLUE_OK)
            return false;
        out = text;
        curl_free(text);
        return true;
    };
    ok = ok && part(CURLUPART_SCHEME, parts.scheme) && part(CURLUPART_HOST, parts.host);
    if (ok && !part(CURLUPART_PATH, parts.path))
        parts.path = "/";
    curl_url_cleanup(handle);
    lowerAscii(parts.scheme);
    lowerAscii(parts.host);
    return ok && (parts.scheme == "http" || parts.scheme == "https") && !parts.host.empty();
}

// Portal addresses may carry blanks and GBK bytes; the wire wants them percent-encoded.
std::string escapeUrl(const std::string& url)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::vector<std::string> splitTabs(const char* line)
{
    std::vector<std::string> fields;
    const char* start = line;
    for (const char* p = line;; ++p) {
        if (*p == '\t' || *p == '\0') {
            fields.emplace_back(start, p);
            if (*p == '\0')
                break;
            start = p + 1;
        }
    }
    return fields;
}

bool pathMatches(const std::string& cookiePath, const std::string& path)
{
    if (cookiePath.empty() || cookiePath == path)
        return true;
    if (path.compare(0, cookiePath.size(), cookiePath) != 0)
        return false;
    return cookiePath.back() == '/' || path[cookiePath.size()] == '/';
}

bool domainMatches(std::string domain, bool tailMatch, const std::string& host)
{
    lowerAscii(domain);
    if (!domain.empty() && domain.front() == '.')
        domain.erase(0, 1);
    if (host == domain)
        return true;
    return tailMatch && host.size() > domain.size()
        && host.compare(host.size() - domain.size(), domain.size(), domain) == 0
        && host[host.size() - domain.size() - 1] == '.';
}

int32_t clampToInt32(curl_off_t value)
{
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

// Each line of the reply followed by CR LF.
std::string toCrLfLines(const std::string& body)
{
    std::string out;
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('\n', start);
        size_t next = end == std::string::npos ? body.size() : end + 1;
        if (end == std::string::npos)
            end = body.size();
        size_t stop = end > start && body[end - 1] == '\r' ? end - 1 : end;
        out.append(body, start, stop - start);
        out += "\r\n";
        start = next;
    }
    return out;
}

} // namespace

CHttpThread::CHttpThread(HttpRequest* request, Job job)
    : m_url(std::move(job.url))
    , m_request(request)
    , m_job(std::move(job))
{
    m_multi = curl_multi_init();
}

CHttpThread::~CHttpThread()
{
    cancel();
    join();
    if (m_multi)
        curl_multi_cleanup(m_multi);
}

bool CHttpThread::launch()
{
    if (!m_multi)
        return false;
    try {
        m_thread = std::thread(&CHttpThread::run, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool CHttpThread::waitFor(int ms)
{
    std::unique_lock<std::mutex> lock(m_doneMutex);
    if (ms < 0) {
        m_doneCv.wait(lock, [this] { return m_done; });
        return true;
    }
    return m_doneCv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_done; });
}

void CHttpThread::cancel()
{
    m_cancel.store(true);
    if (m_multi)
        curl_multi_wakeup(m_multi);
}

void CHttpThread::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CHttpThread::run()
{
    m_retries = 0;
    m_exitCode.store(0);
    m_timeoutMs = HttpSession::instance().timeoutMs();

    bool ok = m_request && Config::instance().online.load() && HttpSession::instance().isOpen() && runJob();
    if (m_cancel.load())
        m_exitCode.store(ExitFailed); // the stopping owner sets the record's state
    else if (ok)
        complete();
    else
        fail();

    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_partPath.empty() && m_exitCode.load() != 0)
        FileOps::remove(m_partPath);
    if (m_easy) {
        curl_easy_cleanup(m_easy);
        m_easy = nullptr;
    }
    curl_slist_free_all(m_headers);
    m_headers = nullptr;

    {
        std::lock_guard<std::mutex> guard(m_doneMutex);
        m_done = true;
    }
    m_doneCv.notify_all();
}

bool CHttpThread::runJob()
{
    if (!m_job.postData.empty())
        return post();
    if (!m_job.localPath.empty())
        return download();
    return get();
}

bool CHttpThread::get()
{
    UrlParts parts;
    if (FileOps::exists(m_url) || !parseHttpUrl(escapeUrl(m_url), parts))
        return false;
    if (!prepare(static_cast<long>(TextChunk)))
        return false;
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CHttpThread::onText);
    CURLcode result = performWithRetries(MaxAttempts, [this] {
        m_reply.clear();
        m_bodyStarted = false;
        m_request->received.store(0);
        return true;
    });
    if (result != CURLE_OK || responseCode() != 200)
        return false;
    takeContentLength();
    m_cookie = cookieFor(m_job.cookieUrl, AuthCookieName);
    return !m_reply.empty();
}

bool CHttpThread::download()
{
    std::string path = FileOps::normalise(m_job.localPath);
    FileOps::makeSurePathExists(path);
    UrlParts parts;
    if (FileOps::exists(m_url) || !parseHttpUrl(escapeUrl(m_url), parts))
        return false;
    // Under a cap, reads of about an eighth of a second keep the rate even and never look stalled.
    const int64_t cap = m_job.maxRecvBytesPerSecond;
    if (!prepare(cap > 0 ? static_cast<long>(std::clamp<int64_t>(cap / 8, MinChunk, FileChunk)) : FileChunk))
        return false;
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CHttpThread::onFile);
    if (cap > 0)
        curl_easy_setopt(m_easy, CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(cap));

    // Written beside the target and renamed on success, so the final name never holds a torn file.
    m_partPath = path + ".part";
    CURLcode result = performWithRetries(MaxAttempts, [this] {
        if (m_file)
            std::fclose(m_file);
        m_file = std::fopen(FileOps::nativePath(m_partPath).c_str(), "wb");
        m_bodyStarted = false;
        m_request->received.store(0);
        return m_file != nullptr;
    });
    if (result != CURLE_OK || responseCode() != 200 || !m_file)
        return false;
    takeContentLength();
    bool written = std::fflush(m_file) == 0 && !std::ferror(m_file);
    written = std::fclose(m_file) == 0 && written;
    m_file = nullptr;
    return written && std::rename(FileOps::nativePath(m_partPath).c_str(), FileOps::nativePath(path).c_str()) == 0;
}

bool CHttpThread::post()
{
    UrlParts parts;
    if (!parseHttpUrl(escapeUrl(m_url), parts))
        return false;
    if (!prepare(static_cast<long>(TextChunk)))
        return false;
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CHttpThread::onText);
    curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_job.postData.size()));
    curl_easy_setopt(m_easy, CURLOPT_COPYPOSTFIELDS, m_job.postData.c_str());
    m_headers = curl_slist_append(m_headers, FormContentType);
    m_headers = curl_slist_append(m_headers, PartnerReferer);
    m_headers = curl_slist_append(m_headers, "Expect:");
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);

    // A form is sent once: the portal may already have acted on it.
    CURLcode result = performWithRetries(1, [this] {
        m_reply.clear();
        m_bodyStarted = false;
        return true;
    });
    if (result != CURLE_OK || responseCode() != 200)
        return false;
    takeContentLength();
    m_reply = toCrLfLines(m_reply);
    m_cookie = cookieFor(m_url, AuthCookieName);
    return !m_reply.empty();
}

bool CHttpThread::prepare(long bufferSize)
{
    m_easy = curl_easy_init();
    if (!m_easy)
        return false;
    HttpSession& session = HttpSession::instance();
    curl_easy_setopt(m_easy, CURLOPT_URL, escapeUrl(m_url).c_str());
    curl_easy_setopt(m_easy, CURLOPT_SHARE, session.share());
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(m_easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(m_easy, CURLOPT_COOKIEFILE, ""); // cookie engine on; the jar is the share's
    curl_easy_setopt(m_easy, CURLOPT_USERAGENT, "EmberGame");
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_timeoutMs));
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, 2L);
    std::string caFile = session.caFile();
    if (!caFile.empty())
        curl_easy_setopt(m_easy, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(m_easy, CURLOPT_BUFFERSIZE, bufferSize);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, &CHttpThread::onProgress);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFODATA, this);
    return true;
}

CURLcode CHttpThread::performWithRetries(int attempts, const std::function<bool()>& resetAttempt)
{
    CURLcode result = CURLE_FAILED_INIT;
    for (m_retries = 0; m_retries < attempts && !m_cancel.load(); ++m_retries) {
        if (!resetAttempt())
            return CURLE_WRITE_ERROR;
        result = performOnce();
        if (result == CURLE_OK || !retryable(result))
            break;
    }
    return result;
}

CURLcode CHttpThread::performOnce()
{
    if (curl_multi_add_handle(m_multi, m_easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    m_lastActivity = std::chrono::steady_clock::now();
    m_bytesMoved = 0;
    m_attemptBytes = 0;
    m_capPaused = false;
    while (!m_cancel.load()) {
        int running = 0;
        if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy)
                    result = message->data.result;
            }
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        const long ahead = msAheadOfCap(now);
        if (m_capPaused) {
            m_lastActivity = now; // holding back on purpose is no stall
            if (ahead <= 0) {
                m_capPaused = false;
                curl_easy_pause(m_easy, CURLPAUSE_CONT);
                continue;
            }
        }
        // No byte in either direction for the whole time-out: the answer or the body stalled.
        if (now - m_lastActivity > std::chrono::milliseconds(m_timeoutMs)) {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        // Cancel() wakes the poll at once.
        const long waitMs = m_capPaused ? std::min(ahead, StallCheckMs) : StallCheckMs;
        curl_multi_poll(m_multi, nullptr, 0, static_cast<int>(waitMs), nullptr);
    }
    curl_multi_remove_handle(m_multi, m_easy);
    return result;
}

// How long the body received so far is ahead of the download cap's schedule.
long CHttpThread::msAheadOfCap(std::chrono::steady_clock::time_point now) const
{
    const int64_t cap = m_job.postData.empty() && !m_job.localPath.empty() ? m_job.maxRecvBytesPerSecond : 0;
    if (cap <= 0 || m_attemptBytes == 0)
        return 0;
    const auto due = m_bodyStart + std::chrono::microseconds(m_attemptBytes * 1000000 / cap);
    if (due <= now)
        return 0;
    return static_cast<long>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count());
}

// Only a request that got no answer at all is sent again; a status, a refused address or a
// broken body is final.
bool CHttpThread::retryable(CURLcode result) const
{
    if (m_cancel.load() || responseCode() != 0)
        return false;
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SSL_CONNECT_ERROR:
        return true;
    default:
        return false;
    }
}

long CHttpThread::responseCode() const
{
    long code = 0;
    if (m_easy)
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

void CHttpThread::takeContentLength()
{
    if (m_bodyStarted)
        return;
    curl_off_t length = -1;
    curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // Without a Content-Length there is no base for a percentage.
    m_request->total.store(length < 0 ? 0 : clampToInt32(length));
    m_bodyStarted = true;
}

CHttpThread::Body CHttpThread::acceptBody(size_t bytes)
{
    long code = responseCode();
    if (code >= 300 && code < 400)
        return Body::Skip; // the body of a redirect that is being followed
    if (code != 200)
        return Body::Refuse;
    takeContentLength();
    if (m_attemptBytes == 0)
        m_bodyStart = std::chrono::steady_clock::now();
    m_attemptBytes += static_cast<int64_t>(bytes);
    int64_t received = static_cast<int64_t>(m_request->received.load(std::memory_order_relaxed)) + bytes;
    m_request->received.store(clampToInt32(received));
    return Body::Take;
}

size_t CHttpThread::onText(char* data, size_t size, size_t count, void* self)
{
    auto* thread = static_cast<CHttpThread*>(self);
    size_t bytes = size * count;
    switch (thread->acceptBody(bytes)) {
    case Body::Refuse:
        return 0;
    case Body::Skip:
        return bytes;
    case Body::Take:
        break;
    }
    // Text replies end at a NUL within each chunk; form replies are taken whole and cut into lines.
    size_t take = thread->m_job.postData.empty() ? strnlen(data, bytes) : bytes;
    thread->m_reply.append(data, take);
    return bytes;
}

size_t CHttpThread::onFile(char* data, size_t size, size_t count, void* self)
{
    auto* thread = static_cast<CHttpThread*>(self);
    size_t bytes = size * count;
    // Ahead of the cap: libcurl keeps the chunk and reads no more until the loop resumes it.
    if (thread->msAheadOfCap(std::chrono::steady_clock::now()) > 0) {
        thread->m_capPaused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    switch (thread->acceptBody(bytes)) {
    case Body::Refuse:
        return 0;
    case Body::Skip:
        return bytes;
    case Body::Take:
        break;
    }
    if (!thread->m_file || std::fwrite(data, 1, bytes, thread->m_file) != bytes)
        return 0;
    return bytes;
}

int CHttpThread::onProgress(void* self, curl_off_t, curl_off_t dlNow, curl_off_t, curl_off_t ulNow)
{
    auto* thread = static_cast<CHttpThread*>(self);
    if (dlNow + ulNow != thread->m_bytesMoved) {
        thread->m_bytesMoved = dlNow + ulNow;
        thread->m_lastActivity = std::chrono::steady_clock::now();
    }
    return thread->m_cancel.load() ? 1 : 0;
}

// The value of a cookie that the shared jar would send to url (the most specific path wins).
std::string CHttpThread::cookieFor(const std::string& url, const std::string& name) const
{
    UrlParts parts;
    if (!m_easy || !parseHttpUrl(escapeUrl(url), parts))
        return {};
    struct curl_slist* cookies = nullptr;
    if (curl_easy_getinfo(m_easy, CURLINFO_COOKIELIST, &cookies) != CURLE_OK)
        return {};
    std::string value;
    size_t bestPath = 0;
    bool found = false;
    const long long now = static_cast<long long>(std::time(nullptr));
    for (struct curl_slist* item = cookies; item; item = item->next) {
        // Netscape layout: domain, tail match, path, secure, expiry, name, value.
        std::vector<std::string> field = splitTabs(item->data);
        if (field.size() < 7 || field[5] != name)
            continue;
        std::string domain = field[0];
        static const std::string httpOnly = "#HttpOnly_";
        if (domain.compare(0, httpOnly.size(), httpOnly) == 0)
            domain.erase(0, httpOnly.size());
        long long expires = std::atoll(field[4].c_str());
        if (!domainMatches(domain, field[1] == "TRUE", parts.host) || !pathMatches(field[2], parts.path)
            || (field[3] == "TRUE" && parts.scheme != "https") || (expires != 0 && expires < now))
            continue;
        if (!found || field[2].size() > bestPath) {
            value = field[6];
            bestPath = field[2].size();
            found = true;
        }
    }
    curl_slist_free_all(cookies);
    return value;
}

void CHttpThread::complete()
{
    HttpRequest& request = *m_request;
    request.response = std::move(m_reply);
    request.authCookie = m_cookie;
    request.doneCode.store(HttpRequest::DoneCode, std::memory_order_relaxed);
    request.state.store(HttpRequest::Finished, std::memory_order_release);
    // After the state, so that a dispatch that clears the flag has seen this record finished.
    if (m_job.completed)
        m_job.completed->store(true, std::memory_order_release);
    CWndBase::postToMain(Msg::HttpJobDone);
}

void CHttpThread::fail()
{
    m_exitCode.store(ExitFailed);
    if (!m_request)
        return;
    m_request->doneCode.store(0, std::memory_order_relaxed);
    m_request->state.store(HttpRequest::Idle, std::memory_order_release);
}
