#include "PortalState.h"

#include "platform/FileOps.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <json/json.h>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path)
{
    std::string bytes;
    FileOps::readFile(path.string(), bytes);
    return bytes;
}

// The portal's own files live under --data; a crash mid-write must not lose accounts or reports.
bool writeFileAtomic(const fs::path& path, const std::string& bytes)
{
    return FileOps::makeSurePathExists(path.string()) && FileOps::writeFileAtomic(path.string(), bytes);
}

std::string localTime()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::string oneLine(std::string s)
{
    std::replace(s.begin(), s.end(), '\r', ' ');
    std::replace(s.begin(), s.end(), '\n', ' ');
    std::replace(s.begin(), s.end(), '\t', ' ');
    return s;
}

std::string percentEncode(const std::string& s)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The picture's own format decides the file ending.
std::string pictureExtension(const std::string& bytes)
{
    if (bytes.rfind("\x89PNG", 0) == 0)
        return ".png";
    if (bytes.rfind("\xFF\xD8", 0) == 0)
        return ".jpg";
    if (bytes.rfind("BM", 0) == 0)
        return ".bmp";
    if (bytes.rfind("GIF8", 0) == 0)
        return ".gif";
    return ".bin";
}

} // namespace

PortalState::PortalState(std::string dataDir)
    : m_dataDir(std::move(dataDir))
{
    for (const char* slot : { "rbpop", "txt", "ask", "login", "loading" })
        m_slots[slot] = true;
    m_autodown = std::vector<int>{ 1001, 5001 };
    if (m_dataDir.empty())
        return;
    std::error_code ec;
    fs::create_directories(fs::path(m_dataDir) / "attachment", ec);
    fs::create_directories(fs::path(m_dataDir) / "reports", ec);
    loadConfig();
    loadUsers();
    loadReports();
    std::ifstream in(fs::path(m_dataDir) / "feedback.txt", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty())
            m_feedback.push_back(FormData::parse(line));
    }
}

void PortalState::loadConfig()
{
    const std::string text = readFile(fs::path(m_dataDir) / "portal.json");
    if (text.empty())
        return;
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    if (!Json::parseFromStream(builder, in, &root, &errors) || !root.isObject())
        return;
    const Json::Value& slots = root["slots"];
    if (slots.isObject()) {
        for (const std::string& name : slots.getMemberNames())
            m_slots[name] = slots[name].asBool();
    }
    const Json::Value& autodown = root["autodown"];
    if (autodown.isArray()) {
        std::vector<int> ids;
        for (const Json::Value& v : autodown)
            ids.push_back(v.asInt());
        m_autodown = ids;
    } else if (autodown.isString() || (autodown.isNull() && root.isMember("autodown"))) {
        m_autodown.reset();
    }
    const Json::Value& update = root["update"];
    if (update.isObject())
        m_version = { update.get("major", 1).asInt(), update.get("minor", 0).asInt(), update.get("update", 1).asInt() };
    for (const Json::Value& f : root["faults"]) {
        auto mode = faultMode(f.get("mode", "").asString());
        if (!mode)
            continue;
        m_faults.push_back({ f.get("role", "").asString(), f.get("path", "").asString(), f.get("match", "").asString(),
                             *mode, f.get("ms", 0).asInt(), f.get("count", -1).asInt() });
    }
}

void PortalState::loadUsers()
{
    std::ifstream in(fs::path(m_dataDir) / "users.txt", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos && tab > 0)
            m_users[line.substr(0, tab)] = line.substr(tab + 1);
    }
}

void PortalState::saveUsers() const
{
    if (m_dataDir.empty())
        return;
    std::string text;
    for (const auto& [name, password] : m_users)
        text += name + "\t" + password + "\n";
    writeFileAtomic(fs::path(m_dataDir) / "users.txt", text);
}

void PortalState::loadReports()
{
    std::error_code ec;
    for (const auto& file : fs::directory_iterator(fs::path(m_dataDir) / "reports", ec)) {
        if (file.path().extension() != ".txt")
            continue;
        const std::string text = readFile(file.path());
        const size_t split = text.find("\n\n");
        if (split == std::string::npos)
            continue;
        Report r;
        r.id = std::atoi(file.path().stem().c_str());
        r.message = text.substr(split + 2);
        std::istringstream head(text.substr(0, split));
        for (std::string line; std::getline(head, line);) {
            const size_t eq = line.find('=');
            const std::string key = line.substr(0, eq), value = eq == std::string::npos ? "" : line.substr(eq + 1);
            if (key == "user")
                r.user = value;
            else if (key == "subject")
                r.subject = value;
            else if (key == "gameurl")
                r.gameUrl = value;
            else if (key == "picture")
                r.picture = value;
            else if (key == "time")
                r.time = value;
        }
        if (r.id > 0)
            m_reports.push_back(r);
    }
    std::sort(m_reports.begin(), m_reports.end(), [](const Report& a, const Report& b) { return a.id < b.id; });
}

std::string PortalState::newSession(const std::string& user)
{
    static thread_local std::mt19937_64 random{ std::random_device{}() };
    char buf[33];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    m_sessions[buf] = user;
    return buf;
}

std::string PortalState::createUser(const std::string& mac)
{
    std::lock_guard lock(m_mutex);
    std::string digits;
    for (char c : mac) {
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The same machine always gets the same account; machines without an address get guests.
    std::string name = digits.size() >= 6 ? "pelo" + digits.substr(digits.size() - 6)
                                          : "pelo_guest" + std::to_string(++m_guestCounter);
    if (!m_users.count(name)) {
        m_users[name] = "";
        saveUsers();
    }
    return name;
}

bool PortalState::logon(const std::string& name, const std::string& password, std::string& session, std::string& error)
{
    std::lock_guard lock(m_mutex);
    if (name.empty() || password.empty()) {
        error = "请输入账号和密码。";
        return false;
    }
    if (name.find_first_of("|\t\r\n") != std::string::npos || name.size() > 50) {
        error = "账号不合法。";
        return false;
    }
    auto it = m_users.find(name);
    if (it != m_users.end() && !it->second.empty() && it->second != password) {
        error = "密码错误，请重新输入。";
        return false;
    }
    if (it == m_users.end() || it->second.empty()) {
        m_users[name] = password;
        saveUsers();
    }
    session = newSession(name);
    return true;
}

bool PortalState::registerUser(const std::string& name, const std::string& password, std::string& session,
                               std::string& error)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_users.count(name) && !m_users[name].empty()) {
            error = "该账号已被注册。";
            return false;
        }
    }
    return logon(name, password, session, error);
}

std::string PortalState::userOfSession(const std::string& session) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_sessions.find(session);
    return it == m_sessions.end() ? std::string() : it->second;
}

void PortalState::endSession(const std::string& session)
{
    std::lock_guard lock(m_mutex);
    m_sessions.erase(session);
}

int PortalState::addReport(Report report, const std::string& pictureBytes)
{
    std::lock_guard lock(m_mutex);
    report.id = m_reports.empty() ? 1 : m_reports.back().id + 1;
    report.time = localTime();
    report.subject = oneLine(report.subject);
    report.gameUrl = oneLine(report.gameUrl);
    report.user = oneLine(report.user);
    if (!pictureBytes.empty()) {
        report.picture = "report" + std::to_string(report.id) + pictureExtension(pictureBytes);
        if (m_dataDir.empty())
            m_memoryAttachments[report.picture] = pictureBytes;
        else
            writeFileAtomic(fs::path(m_dataDir) / "attachment" / report.picture, pictureBytes);
    }
    if (!m_dataDir.empty()) {
        const std::string text = "user=" + report.user + "\nsubject=" + report.subject + "\ngameurl=" + report.gameUrl
            + "\npicture=" + report.picture + "\ntime=" + report.time + "\n\n" + report.message;
        writeFileAtomic(fs::path(m_dataDir) / "reports" / (std::to_string(report.id) + ".txt"), text);
    }
    m_reports.push_back(report);
    return report.id;
}

std::vector<PortalState::Report> PortalState::reports(const std::string& user) const
{
    std::lock_guard lock(m_mutex);
    std::vector<Report> out;
    for (auto it = m_reports.rbegin(); it != m_reports.rend(); ++it) {
        if (user.empty() || it->user == user)
            out.push_back(*it);
    }
    return out;
}

std::optional<std::string> PortalState::attachment(const std::string& name) const
{
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    if (m_dataDir.empty()) {
        auto it = m_memoryAttachments.find(name);
        return it == m_memoryAttachments.end() ? std::nullopt : std::optional(it->second);
    }
    const fs::path path = fs::path(m_dataDir) / "attachment" / name;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    return readFile(path);
}

void PortalState::addFeedback(const FormData& form)
{
    std::lock_guard lock(m_mutex);
    FormData entry = form;
    entry.add("time", localTime());
    m_feedback.push_back(entry);
    if (m_dataDir.empty())
        return;
    std::string line;
    for (const auto& [key, value] : entry.fields())
        line += (line.empty() ? "" : "&") + percentEncode(key) + "=" + percentEncode(value);
    std::ofstream out(fs::path(m_dataDir) / "feedback.txt", std::ios::app | std::ios::binary);
    out << line << '\n';
}

std::vector<FormData> PortalState::feedback() const
{
    std::lock_guard lock(m_mutex);
    return m_feedback;
}

bool PortalState::slotOn(const std::string& slot) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_slots.find(slot);
    return it != m_slots.end() && it->second;
}

void PortalState::setSlot(const std::string& slot, bool on)
{
    std::lock_guard lock(m_mutex);
    m_slots[slot] = on;
}

std::optional<std::vector<int>> PortalState::autodown() const
{
    std::lock_guard lock(m_mutex);
    return m_autodown;
}

void PortalState::setAutodown(std::optional<std::vector<int>> ids)
{
    std::lock_guard lock(m_mutex);
    m_autodown = std::move(ids);
}

PortalState::Version PortalState::version() const
{
    std::lock_guard lock(m_mutex);
    return m_version;
}

void PortalState::setVersion(Version v)
{
    std::lock_guard lock(m_mutex);
    m_version = v;
}

void PortalState::addFault(const Fault& fault)
{
    std::lock_guard lock(m_mutex);
    m_faults.push_back(fault);
}

void PortalState::clearFaults()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

std::optional<PortalState::Fault> PortalState::takeFault(const std::string& role, const std::string& path,
                                                         const std::string& target)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if ((!it->role.empty() && it->role != role) || it->path != path
            || (!it->match.empty() && target.find(it->match) == std::string::npos))
            continue;
        Fault hit = *it;
        if (it->remaining > 0 && --it->remaining == 0)
            m_faults.erase(it);
        return hit;
    }
    return std::nullopt;
}

std::optional<PortalState::FaultMode> PortalState::faultMode(const std::string& name)
{
    static const std::map<std::string, FaultMode> modes = { { "delay", FaultMode::Delay },
                                                            { "drop", FaultMode::Drop },
                                                            { "500", FaultMode::Status500 },
                                                            { "truncate", FaultMode::Truncate },
                                                            { "badjson", FaultMode::InvalidJson } };
    auto it = modes.find(name);
    return it == modes.end() ? std::nullopt : std::optional(it->second);
}

std::string PortalState::faultModeName(FaultMode mode)
{
    switch (mode) {
    case FaultMode::Delay:
        return "delay";
    case FaultMode::Drop:
        return "drop";
    case FaultMode::Status500:
        return "500";
    case FaultMode::Truncate:
        return "truncate";
    case FaultMode::InvalidJson:
        return "badjson";
    }
    return {};
}
