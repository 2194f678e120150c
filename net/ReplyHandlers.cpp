#include "ReplyHandlers.h"

#include "IReplyWindow.h"
#include "RequestPool.h"
#include "catalogue/GameRecord.h"
#include "core/Config.h"
#include "platform/Gbk.h"

#include <QUrl>
#include <cstdlib>
#include <json/json.h>
#include <memory>

namespace {

// Replies may end in a line break; an address never does.
std::string trimEnd(std::string text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

bool hasHost(const std::string& url)
{
    QUrl parsed(Gbk::toQString(url));
    return parsed.isValid() && !parsed.host().isEmpty();
}

int32_t linkId(const Json::Value& value)
{
    if (value.isInt())
        return value.asInt();
    if (value.isString())
        return static_cast<int32_t>(std::strtol(value.asCString(), nullptr, 10));
    return GameRecord().id;
}

} // namespace

ReplyHandlers::ReplyHandlers(IReplyWindow& window)
    : m_window(window)
{
}

void ReplyHandlers::RegisterWith(RequestPool& pool)
{
    pool.RegisterHandler(RequestKey::Advert, [this](const std::string& reply) { OnAdvert(reply); });
    pool.RegisterHandler(RequestKey::TextLinks, [this](const std::string& reply) { OnTextLinks(reply); });
    pool.RegisterHandler(RequestKey::Notice, [this](const std::string& reply) { OnNotice(reply); });
}

void ReplyHandlers::OnAdvert(const std::string& reply)
{
    if (reply.starts_with("no") || !reply.starts_with("http"))
        return;
    std::string url = trimEnd(reply);
    if (!hasHost(url))
        return;
    m_lastAdvertTime = std::time(nullptr);
    const Config::Layout& layout = Config::instance().layout;
    m_window.openAdvert(url, AdvertPlacement, layout.advertWidth, layout.advertHeight, m_window.workArea());
}

void ReplyHandlers::OnTextLinks(const std::string& reply)
{
    if (reply.empty())
        return;
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        if (!reader->parse(reply.data(), reply.data() + reply.size(), &root, &errors))
            return;
    } catch (const Json::Exception&) {
        return;
    }
    if (!root.isObject() || !root["ads"].isArray())
        return;
    for (const Json::Value& ad : root["ads"]) {
        if (!ad.isObject())
            continue;
        const Json::Value& text = ad["text"];
        const Json::Value& url = ad["url"];
        if (!text.isString() || !url.isString() || text.asString().empty() || url.asString().empty())
            continue;
        GameRecord link;
        link.id = linkId(ad["id"]);
        link.name = text.asString();
        link.url = url.asString();
        m_window.addTextLink(link);
    }
}

void ReplyHandlers::OnNotice(const std::string& reply)
{
    if (reply.starts_with("no") || !reply.starts_with("http"))
        return;
    m_noticeUrl = trimEnd(reply);
    if (m_noticeUrl.size() >= MinNoticeUrl)
        m_window.showNotice(m_noticeUrl);
}
