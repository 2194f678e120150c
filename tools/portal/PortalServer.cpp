#include "PortalServer.h"

#include "JsonText.h"
#include "LoopbackServer.h"
#include "PictureMaker.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <cctype>
#include <chrono>
#include <httplib.h>
#include <regex>
#include <sstream>

namespace {

const char* const CookieName = "geXiadWZXhphfp";

std::string cookieValue(const httplib::Request& req)
{
    const std::string header = req.get_header_value("Cookie");
    const std::string key = std::string(CookieName) + "=";
    size_t pos = 0;
    while ((pos = header.find(key, pos)) != std::string::npos) {
        if (pos == 0 || header[pos - 1] == ' ' || header[pos - 1] == ';') {
            const size_t start = pos + key.size();
            const size_t end = header.find(';', start);
            return header.substr(start, end == std::string::npos ? std::string::npos : end - start);
        }
        pos += key.size();
    }
    return {};
}

int number(const std::string& text, int fallback = -1)
{
    if (text.empty())
        return fallback;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() ? fallback : static_cast<int>(v);
}

std::string stripSpace(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += c;
    }
    return out;
}

} // namespace

PortalServer::PortalServer(Options options)
    : m_options(std::move(options))
    , m_state(m_options.dataDir)
{
}

PortalServer::~PortalServer()
{
    stop();
}

std::string PortalServer::roleName(Role role)
{
    switch (role) {
    case Role::Portal:
        return "portal";
    case Role::Assets:
        return "assets";
    case Role::Community:
        return "community";
    }
    return {};
}

int PortalServer::port(Role role) const
{
    return m_ports[static_cast<int>(role)];
}

bool PortalServer::start(std::string& error)
{
    if (m_running)
        return true;
    if (!m_options.logPath.empty() && !m_log.open(m_options.logPath)) {
        error = "cannot open the request log " + m_options.logPath;
        return false;
    }
    const int wanted[3] = { m_options.portalPort, m_options.assetsPort, m_options.communityPort };
    for (int i = 0; i < 3; ++i) {
        auto server = std::make_unique<LoopbackServer>();
        const int port = wanted[i] > 0 ? (server->bind_to_port("127.0.0.1", wanted[i]) ? wanted[i] : -1)
                                       : server->bind_to_any_port("127.0.0.1");
        if (port <= 0) {
            error = "cannot listen on 127.0.0.1:" + std::to_string(wanted[i]);
            for (int j = 0; j < i; ++j)
                m_servers[j].reset();
            return false;
        }
        m_ports[i] = port;
        m_servers[i] = std::move(server);
    }
    const auto base = [](int port) { return "http://127.0.0.1:" + std::to_string(port); };
    m_hosts = { base(m_ports[0]), base(m_ports[1]), base(m_ports[2]) };
    m_catalogue = std::make_unique<Catalogue>(m_hosts);
    m_pages = std::make_unique<Pages>(m_hosts, *m_catalogue);

    for (int i = 0; i < 3; ++i) {
        httplib::Server& s = *m_servers[i];
        const Role role = static_cast<Role>(i);
        const auto handler
            = [this, role](const httplib::Request& req, httplib::Response& res) { handle(role, req, res); };
        s.Get(".*", handler);
        s.Post(".*", handler);
        s.set_payload_max_length(64u * 1024 * 1024);
        s.set_read_timeout(10, 0);
        // Browsers and the client keep idle connections open, each holding a worker: room for many.
        s.new_task_queue = [] { return new httplib::ThreadPool(64); };
        m_threads[i] = std::thread([&s] { s.listen_after_bind(); });
    }
    // A server that is stopped before its loop runs would never notice: wait for the loops.
    for (auto& s : m_servers) {
        for (int i = 0; i < 5000 && !s->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_running = true;
    return true;
}

void PortalServer::stop()
{
    for (auto& s : m_servers) {
        if (s)
            s->stop();
    }
    for (auto& t : m_threads) {
        if (t.joinable())
            t.join();
    }
    for (auto& s : m_servers)
        s.reset();
    m_running = false;
}

void PortalServer::handle(Role role, const httplib::Request& req, httplib::Response& res)
{
    // The target as the client sent it, before the server made it parseable.
    const std::string target = req.has_header(LoopbackServer::OriginalTarget)
        ? req.get_header_value(LoopbackServer::OriginalTarget)
        : req.target;
    const size_t mark = target.find('?');
    Call call{ req, mark == std::string::npos ? std::string() : target.substr(mark + 1), {}, {}, {}, {}, false };
    call.params = FormData::parse(call.query);
    call.post = req.method == "POST";
    if (call.post) {
        if (req.is_multipart_form_data()) {
            for (const auto& [name, file] : req.files)
                call.form.add(name, file.content);
        } else {
            call.form = FormData::parse(req.body);
        }
    }
    call.session = cookieValue(req);
    call.user = call.session.empty() ? std::string() : m_state.userOfSession(call.session);

    std::optional<PortalState::Fault> fault;
    if (req.path.rfind("/__portal/", 0) != 0)
        fault = m_state.takeFault(roleName(role), req.path, target);
    if (fault && fault->mode == PortalState::FaultMode::Delay)
        std::this_thread::sleep_for(std::chrono::milliseconds(fault->ms));

    Reply reply;
    if (!control(call, reply)) {
        switch (role) {
        case Role::Portal:
            reply = portal(call);
            break;
        case Role::Assets:
            reply = assets(call);
            break;
        case Role::Community:
            reply = community(call);
            break;
        }
    }

    const auto mode = fault ? std::optional(fault->mode) : std::nullopt;
    if (mode == PortalState::FaultMode::Status500) {
        reply.status = 500;
        reply.body = "Internal Server Error";
        reply.type = "text/plain";
    } else if (mode == PortalState::FaultMode::InvalidJson) {
        reply.body = "{\"contentid\":1001,\"name\":\"broken";
        reply.type = "text/plain; charset=gbk";
    }
    res.status = reply.status;
    // Game files and pictures may be fetched by a player on another local origin.
    if (role == Role::Assets)
        res.set_header("Access-Control-Allow-Origin", "*");
    if (!reply.cookie.empty())
        res.set_header("Set-Cookie", reply.cookie);
    if (mode == PortalState::FaultMode::Drop) {
        // Headers go out, then the connection closes before any body.
        res.set_chunked_content_provider(reply.type, [](size_t, httplib::DataSink&) { return false; });
    } else if (mode == PortalState::FaultMode::Truncate) {
        auto body = std::make_shared<std::string>(std::move(reply.body));
        res.set_content_provider(body->size(), reply.type, [body](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset == 0 && body->size() > 1)
                sink.write(body->data(), body->size() / 2);
            return false;
        });
    } else {
        res.set_content(reply.body, reply.type);
    }

    RequestLog::Entry entry{
        roleName(role),       req.method, target,       req.path,
        call.query,           call.form,  reply.status, fault ? PortalState::faultModeName(fault->mode) : std::string(),
        !call.session.empty()
    };
    m_log.write(entry);
}

bool PortalServer::control(const Call& call, Reply& reply)
{
    const std::string& path = call.req.path;
    if (path.rfind("/__portal/", 0) != 0)
        return false;
    const FormData& q = call.params;
    reply.type = "text/plain";
    reply.body = "ok";
    if (path == "/__portal/fault") {
        auto mode = PortalState::faultMode(q.value("mode"));
        if (!mode || q.value("path").empty()) {
            reply.status = 400;
            reply.body = "mode (delay, drop, 500, truncate, badjson) and path are needed";
            return true;
        }
        m_state.addFault({ q.value("role"), q.value("path"), q.value("match"), *mode, number(q.value("ms"), 0),
                           number(q.value("count"), -1) });
    } else if (path == "/__portal/faults/clear") {
        m_state.clearFaults();
    } else if (path == "/__portal/slot") {
        m_state.setSlot(q.value("id"), q.value("on") != "0");
    } else if (path == "/__portal/autodown") {
        const std::string list = q.value("list");
        if (list == "no") {
            m_state.setAutodown(std::nullopt);
        } else {
            std::vector<int> ids;
            std::istringstream in(list);
            for (std::string item; std::getline(in, item, ',');) {
                if (!item.empty())
                    ids.push_back(number(item, 0));
            }
            m_state.setAutodown(ids);
        }
    } else if (path == "/__portal/version") {
        m_state.setVersion({ number(q.value("major"), 1), number(q.value("minor"), 0), number(q.value("update"), 1) });
    } else {
        reply.status = 404;
        reply.body = "unknown control";
    }
    return true;
}

PortalServer::Reply PortalServer::advertising(const Call& call) const
{
    Reply r;
    r.type = "text/plain; charset=gbk";
    const std::string slot = call.params.value("id");
    if (!m_state.slotOn(slot)) {
        r.body = "no advert";
        return r;
    }
    const std::string& p = m_hosts.portal;
    if (slot == "rbpop" || slot == "ask") {
        r.body = p + "/pcpage/ad.php?slot=" + slot;
    } else if (slot == "txt") {
        const auto& games = m_catalogue->games();
        std::string ads;
        for (int i = 0; i < 4; ++i) {
            const CatalogueGame& g = games[static_cast<size_t>(i * 37) % games.size()];
            ads += std::string(i ? "," : "") + "{\"id\":" + std::to_string(i + 1)
                + ",\"text\":" + JsonText::quote("新游推荐：" + g.name) + ",\"url\":"
                + JsonText::quote(p + "/show.php?contentid=" + std::to_string(g.contentId) + "&value=pc") + "}";
        }
        r.body = "{\"ads\":[" + ads + "]}";
    } else {
        r.body = m_pages->advert(slot);
        r.type = "text/html; charset=gbk";
    }
    return r;
}

PortalServer::Reply PortalServer::portal(const Call& call)
{
    static const std::regex gamePage(R"(^/([a-z]+)/(\d+)\.html$)");
    static const std::regex installerPath(R"(^/updates/files/(update\d{6}\.exe)$)");
    const std::string& path = call.req.path;
    const FormData& q = call.params;
    Reply r;
    const auto text = [&r](std::string body) {
        r.type = "text/plain; charset=gbk";
        r.body = std::move(body);
    };
    std::smatch m;
    if (path == "/pcpage/index.php") {
        const std::string action = q.value("action");
        const int id = number(q.value("contentid"));
        if (action == "center") {
            r.body = m_pages->home(call.user);
        } else if (action == "composite") {
            // The loading page is the composite address followed by "&contentid=N", so its
            // query holds an empty pair before the number.
            const CatalogueGame* g = m_catalogue->find(id);
            r.body = call.query.find("&&contentid=") != std::string::npos ? m_pages->loading(g) : m_pages->composite(g);
        } else if (action == "pcsearch") {
            r.body = m_pages->search(q.value("q"));
        } else if (action == "feedback") {
            if (call.post) {
                m_state.addFeedback(call.form);
                r.body = m_pages->feedbackThanks();
            } else {
                r.body = m_pages->feedbackForm();
            }
        } else if (action == "feedbacklist") {
            r.body = m_pages->feedbackList(m_state.feedback());
        } else if (action == "download") {
            const CatalogueGame* g = m_catalogue->find(id);
            if (g) {
                r.body = m_catalogue->infoJson(*g);
                r.type = "application/json; charset=gbk";
            } else {
                r.status = 404;
                text("no such game");
            }
        } else if (action == "vertise") {
            r = advertising(call);
        } else if (action == "hcredit") {
            text("ok");
        } else if (action == "autodown") {
            const auto ids = m_state.autodown();
            if (!ids || ids->empty()) {
                text("no download");
            } else {
                std::string list = std::to_string(ids->size());
                for (int n : *ids)
                    list += "\\" + std::to_string(n);
                text(list);
            }
        } else if (action == "pcdoing") {
            r.body = m_pages->activity(m_state.reports({}));
        } else if (action == "pclist") {
            r.body = m_pages->gameList(number(q.value("catid"), 0));
        } else if (action == "speciallist") {
            r.body = m_pages->specialList(number(q.value("id"), 1));
        } else {
            r.status = 404;
            r.body = m_pages->notFound();
        }
    } else if (path == "/" || path == "/index.php") {
        r.body = m_pages->home(call.user);
    } else if (path == "/client/index.php") {
        text("ok");
    } else if (path == "/updates/conf/tree.txt") {
        text(m_catalogue->treeText());
    } else if (path == "/updates/conf/pelonewupdate.ver" || path == "/updates/conf/pelofullupdate.ver") {
        text(manifest(path.find("full") != std::string::npos));
    } else if (std::regex_match(path, m, installerPath)) {
        const PortalState::Version v = m_state.version();
        char name[32];
        std::snprintf(name, sizeof name, "update%02d%02d%02d.exe", v.major, v.minor, v.update);
        if (m[1].str() == name) {
            r.body = installer();
            r.type = "application/octet-stream";
        } else {
            r.status = 404;
            text("no such file");
        }
    } else if (path == "/show.php") {
        for (const char* key : { "contentid", "downloadid", "pcgameid", "deldownid", "delfavid" }) {
            if (q.has(key)) {
                r.body = m_pages->showPage(key, number(q.value(key)));
                break;
            }
        }
        if (r.body.empty())
            r.body = m_pages->notFound();
    } else if (path == "/c.php") {
        r.body = m_pages->outside(number(q.value("id"), 0));
    } else if (path == "/pcpage/ad.php") {
        r.body = m_pages->advert(q.value("slot"));
    } else if (path == "/pcpage/adpic.php") {
        const std::string slot = q.value("slot");
        const int w = slot == "loading" ? 468 : slot == "login" ? 360 : 250;
        const int h = slot == "loading" ? 60 : slot == "login" ? 80 : 170;
        r.body = PictureMaker::banner(static_cast<int>(slot.size()) * 7, w, h);
        r.type = "image/png";
    } else if (std::regex_match(path, m, gamePage)) {
        const CatalogueGame* g = m_catalogue->find(number(m[2].str()));
        if (g) {
            r.body = m_pages->gamePage(*g);
        } else {
            r.status = 404;
            r.body = m_pages->notFound();
        }
    } else {
        r.status = 404;
        r.body = m_pages->notFound();
    }
    return r;
}

PortalServer::Reply PortalServer::assets(const Call& call)
{
    static const std::regex file(R"(^/(flash|download|uploadfile/pic)/(\d+)\.(swf|rar|png)$)");
    Reply r;
    std::smatch m;
    const std::string& path = call.req.path;
    if (std::regex_match(path, m, file)) {
        const CatalogueGame* g = m_catalogue->find(number(m[2].str()));
        if (g && m[3] == "png") {
            r.body = PictureMaker::png(g->contentId, g->pcGame);
            r.type = "image/png";
            return r;
        }
        if (g && path == "/" + g->url) {
            r.body = m_catalogue->gameFile(*g);
            r.type = g->pcGame ? "application/x-rar-compressed" : "application/x-shockwave-flash";
            return r;
        }
    }
    r.status = 404;
    r.type = "text/plain";
    r.body = "not found";
    return r;
}

PortalServer::Reply PortalServer::community(const Call& call)
{
    const std::string& path = call.req.path;
    const FormData& q = call.params;
    Reply r;
    if (path == "/space.php") {
        const std::string what = q.value("do");
        if (what == "community")
            r.body = m_pages->community(call.user);
        else if (what == "blog")
            r.body = q.value("view") == "me"
                ? m_pages->blog(call.user,
                                call.user.empty() ? std::vector<PortalState::Report>() : m_state.reports(call.user),
                                true)
                : m_pages->blog(call.user, m_state.reports({}), false);
        else
            r.body = m_pages->userSpace(call.user, call.user.empty() ? 0 : m_state.reports(call.user).size());
    } else if (path == "/do.php") {
        const std::string ac = q.value("ac");
        if (ac == Pages::LogonAction || ac == Pages::RegisterAction) {
            const bool logon = ac == Pages::LogonAction;
            if (!call.post) {
                r.body = logon ? m_pages->logonForm({}) : m_pages->registerForm({});
            } else {
                const std::string name = call.form.value("username");
                const std::string password = call.form.value("password");
                std::string session, error;
                bool ok = false;
                if (!logon && password != call.form.value("password2"))
                    error = "两次输入的密码不一致。";
                else
                    ok = logon ? m_state.logon(name, password, session, error)
                               : m_state.registerUser(name, password, session, error);
                if (ok) {
                    r.cookie = std::string(CookieName) + "=" + session + "; path=/";
                    r.body = logon ? m_pages->logonDone(name) : m_pages->registerDone(name);
                } else {
                    r.body = logon ? m_pages->logonForm(error) : m_pages->registerForm(error);
                }
            }
        } else if (ac == "logout") {
            if (!call.session.empty())
                m_state.endSession(call.session);
            r.cookie = std::string(CookieName) + "=; path=/; expires=Thu, 01 Jan 1970 00:00:00 GMT";
            r.body = m_pages->logonForm("您已退出登录。");
        } else {
            r.status = 404;
            r.body = m_pages->notFound();
        }
    } else if (path == "/api/ustat.php") {
        r.type = "text/plain; charset=gbk";
        r.body = call.user.empty() ? "no" : "yes|" + call.user;
    } else if (path == "/source/createuser.php") {
        r.type = "text/plain; charset=gbk";
        r.body = m_state.createUser(q.value("mac"));
    } else if (path == "/api/upgame.html" || path == "/api/upgame.php") {
        if (!call.post) {
            r.body = m_pages->uploadForm(call.user);
        } else if (call.user.empty()) {
            r.body = m_pages->uploadDone(false, "处于登录状态才能提交战报。");
        } else {
            PortalState::Report report;
            report.user = call.user;
            report.subject = call.form.value("subject").empty() ? std::string("无标题") : call.form.value("subject");
            report.message = call.form.value("message");
            report.gameUrl = call.form.value("gameurl");
            const QByteArray encoded = QByteArray::fromStdString(stripSpace(call.form.value("gamepic")));
            const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
            const std::string picture = decoded ? decoded.decoded.toStdString() : std::string();
            m_state.addReport(report, picture);
            r.body = m_pages->uploadDone(
                true, picture.empty() && !encoded.isEmpty() ? "战报已提交，但图片无法识别。" : "战报提交成功！");
        }
    } else if (path.rfind("/attachment/", 0) == 0) {
        const auto bytes = m_state.attachment(path.substr(12));
        if (bytes) {
            r.body = *bytes;
            const std::string ext = path.substr(path.rfind('.') + 1);
            r.type = ext == "png" ? "image/png"
                : ext == "jpg"    ? "image/jpeg"
                : ext == "bmp"    ? "image/bmp"
                : ext == "gif"    ? "image/gif"
                                  : "application/octet-stream";
        } else {
            r.status = 404;
            r.body = m_pages->notFound();
        }
    } else if (path == "/userapp.php") {
        r.body = m_pages->userApp(call.user);
    } else if (path == "/" || path == "/index.php") {
        r.body = m_pages->community(call.user);
    } else {
        r.status = 404;
        r.body = m_pages->notFound();
    }
    return r;
}

std::string PortalServer::installer() const
{
    const PortalState::Version v = m_state.version();
    char version[32];
    std::snprintf(version, sizeof version, "%d.%d.%d", v.major, v.minor, v.update);
    // A stand-in installer: a shell script that records the new version in the program folder.
    return "#!/bin/sh\n# Demo installer of version " + std::string(version)
        + ": records the version in the program folder ($1, default: the current folder).\n"
          "dir=\"${1:-.}\"\n"
          "printf '[version]\\nmajor="
        + std::to_string(v.major) + "\\nminor=" + std::to_string(v.minor) + "\\nupdate=" + std::to_string(v.update)
        + "\\n' > \"$dir/version.ini\"\n";
}

std::string PortalServer::manifest(bool full) const
{
    const PortalState::Version v = m_state.version();
    char name[32];
    std::snprintf(name, sizeof name, "update%02d%02d%02d.exe", v.major, v.minor, v.update);
    const std::string bytes = installer();
    const QByteArray md5 = QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5).toHex();
    std::string text = "[update]\r\n";
    text += "kind=" + std::string(full ? "full" : "new") + "\r\n";
    text += "version=" + std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.update)
        + "\r\n";
    text += "major=" + std::to_string(v.major) + "\r\nminor=" + std::to_string(v.minor)
        + "\r\nupdate=" + std::to_string(v.update) + "\r\n";
    text += "file=" + std::string(name) + "\r\n";
    text += "url=" + m_hosts.portal + "/updates/files/" + name + "\r\n";
    text += "size=" + std::to_string(bytes.size()) + "\r\n";
    text += "md5=" + md5.toStdString() + "\r\n";
    text += std::string("notes=") + (full ? "完整安装包" : "增量更新：新增游戏与修正") + "\r\n";
    return text;
}
