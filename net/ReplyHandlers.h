#pragma once

#include <ctime>
#include <string>

class IReplyWindow;
class RequestPool;

// The replies of the advertisement (key 1), text-link (key 2) and notice (key 3) requests.
// Lives as long as the main window that it serves.
class ReplyHandlers
{
public:
    static constexpr int AdvertPlacement = 4;
    static constexpr size_t MinNoticeUrl = 6;

    explicit ReplyHandlers(IReplyWindow& window);

    void RegisterWith(RequestPool& pool);

    void OnAdvert(const std::string& reply);
    void OnTextLinks(const std::string& reply);
    void OnNotice(const std::string& reply);

    std::time_t lastAdvertTime() const { return m_lastAdvertTime; }
    const std::string& noticeUrl() const { return m_noticeUrl; }

private:
    IReplyWindow& m_window;
    std::time_t m_lastAdvertTime = 0;
    std::string m_noticeUrl;
};
