#include "RequestLog.h"

#include "JsonText.h"
#include "platform/Gbk.h"

#include <chrono>
#include <ctime>
#include <filesystem>

namespace {

std::string now()
{
    const auto t = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buf;
}

// Log text is UTF-8: GBK from the client is converted, long values (pictures) are summarised.
std::string text(const std::string& gbk)
{
    if (gbk.size() > 300)
        return JsonText::quote("<" + std::to_string(gbk.size()) + " bytes>");
    return JsonText::quote(Gbk::toUtf8(gbk));
}

} // namespace

bool RequestLog::open(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    m_file.open(path, std::ios::app | std::ios::binary);
    return m_file.is_open();
}

std::string RequestLog::line(const Entry& e)
{
    std::string s = "{\"time\":\"" + now() + "\",\"role\":" + JsonText::quote(e.role)
        + ",\"method\":" + JsonText::quote(e.method) + ",\"target\":" + text(e.target) + ",\"path\":" + text(e.path)
        + ",\"query\":" + text(e.query) + ",\"form\":{";
    bool first = true;
    for (const auto& [key, value] : e.form.fields()) {
        s += (first ? "" : ",") + text(key) + ":";
        s += text(value);
        first = false;
    }
    s += "},\"status\":" + std::to_string(e.status) + ",\"cookie\":" + (e.cookie ? "true" : "false");
    if (!e.fault.empty())
        s += ",\"fault\":" + JsonText::quote(e.fault);
    return s + "}";
}

void RequestLog::write(const Entry& entry)
{
    const std::string l = line(entry);
    std::lock_guard lock(m_mutex);
    if (!m_file.is_open())
        return;
    m_file << l << '\n';
    m_file.flush();
}
