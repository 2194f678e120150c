#include "SwfReader.h"
#include "platform/Gbk.h"
#include "tests/support/TempDir.h"
#include "tools/portal/PortalServer.h"
#include "tools/portal/SwfGames.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <arpa/inet.h>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>
#include <memory>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Role = PortalServer::Role;

bool parseJson(const std::string& text, Json::Value& root)
{
    Json::Reader reader;
    return reader.parse(text, root);
}

std::string percentEncode(const std::string& s)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string formBody(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string body;
    for (const auto& [k, v] : fields)
        body += (body.empty() ? "" : "&") + k + "=" + percentEncode(v);
    return body;
}

class PortalTest : public ::testing::Test
{
protected:
    void SetUp() override { startPortal(); }
    void TearDown() override { m_server.reset(); }

    void startPortal()
    {
        m_server.reset();
        m_server = std::make_unique<PortalServer>(PortalServer::Options{ 0, 0, 0, logPath(), m_dir.path() + "data" });
        std::string error;
        ASSERT_TRUE(m_server->start(error)) << error;
    }

    std::string logPath() const { return m_dir.path() + "portal.log"; }

    httplib::Client client(Role role) const
    {
        httplib::Client c("127.0.0.1", m_server->port(role));
        c.set_read_timeout(5, 0);
        return c;
    }

    std::string get(Role role, const std::string& target, const std::string& cookie = {}, int* status = nullptr) const
    {
        httplib::Headers headers;
        if (!cookie.empty())
            headers.emplace("Cookie", cookie);
        auto res = client(role).Get(target.c_str(), headers);
        if (status)
            *status = res ? res->status : -1;
        return res ? res->body : std::string();
    }

    httplib::Result post(Role role, const std::string& target, const std::string& body, const std::string& cookie = {})
    {
        httplib::Headers headers;
        if (!cookie.empty())
            headers.emplace("Cookie", cookie);
        return client(role).Post(target.c_str(), headers, body, "application/x-www-form-urlencoded");
    }

    // Logs on through the logon form and returns the cookie pair the portal set.
    std::string logon(const std::string& name, const std::string& password)
    {
        auto res = post(Role::Community, "/do.php?ac=5f1c0e9a27b4d6830c9e4a71b2d85f06",
                        formBody({ { "username", name }, { "password", password }, { "loginsubmit", "登录" } }));
        if (!res || !res->has_header("Set-Cookie"))
            return {};
        const std::string value = res->get_header_value("Set-Cookie");
        return value.substr(0, value.find(';'));
    }

    TempDir m_dir;
    std::unique_ptr<PortalServer> m_server;
};

TEST_F(PortalTest, CategoryFileHasEveryCategoryAndEnoughGames)
{
    int status = 0;
    const std::string text = get(Role::Portal, "/updates/conf/tree.txt", {}, &status);
    ASSERT_EQ(status, 200);
    // The client reads at most 102400 bytes of it.
    EXPECT_LT(text.size(), 102400u);
    Json::Value root;
    ASSERT_TRUE(parseJson(text, root));
    ASSERT_TRUE(root.isObject());

    std::set<std::string> categories;
    int flash = 0, pc = 0, pages = 0;
    std::set<int> ids;
    for (const std::string& key : root.getMemberNames()) {
        const Json::Value& c = root[key];
        ASSERT_TRUE(c.isObject() && c.size() == 1) << key;
        const std::string name = c.getMemberNames().front();
        categories.insert(name);
        const Json::Value& v = c[name];
        if (v.isString()) {
            EXPECT_EQ(v.asString().rfind(m_server->hosts().portal, 0), 0u) << name;
            ++pages;
            continue;
        }
        ASSERT_TRUE(v.isArray()) << name;
        for (const Json::Value& e : v) {
            ASSERT_TRUE(e["b"].isString() && e["c"].isString() && e["d"].isInt());
            EXPECT_FALSE(e["b"].asString().empty());
            // GBK names survive a conversion without replacement characters.
            EXPECT_EQ(Gbk::toUtf8(e["b"].asString()).find('?'), std::string::npos);
            const std::string url = e["c"].asString();
            if (url.size() > 4 && url.substr(url.size() - 4) == ".swf")
                ++flash, ids.insert(e["d"].asInt());
            else if (url.size() > 4 && url.substr(url.size() - 4) == ".rar")
                ++pc, ids.insert(e["d"].asInt());
        }
    }
    for (const char* name : { "综合", "动作", "体育", "益智", "休闲", "射击", "装扮", "敏捷", "冒险", "游乐", "战争",
                              "棋牌", "专辑", "儿童", "双人小游戏", "搞笑", "策略", "游友友", "社区★互动" })
        EXPECT_TRUE(categories.count(name)) << Gbk::toUtf8(name);
    EXPECT_GE(flash, 200);
    EXPECT_GE(pc, 20);
    EXPECT_GE(pages, 1);
    EXPECT_EQ(ids.size(), static_cast<size_t>(flash + pc)) << "content numbers repeat";
    EXPECT_FALSE(ids.count(14039)) << "14039 is answered by the client itself";
    // "游友友" holds pages, so its entries carry full addresses.
    const Json::Value& community = root["19"]["游友友"];
    ASSERT_TRUE(community.isArray());
    EXPECT_GE(community.size(), 3u);
}

TEST_F(PortalTest, GameInformationNamesFilesTheAssetsHostServes)
{
    for (int id : { Catalogue::FirstFlashId, Catalogue::FirstCommunityId, Catalogue::FirstPcId + 3 }) {
        SCOPED_TRACE(id);
        int status = 0;
        const std::string reply
            = get(Role::Portal, "/pcpage/index.php?action=download&contentid=" + std::to_string(id), {}, &status);
        ASSERT_EQ(status, 200);
        Json::Value info;
        ASSERT_TRUE(parseJson(reply, info));
        for (const char* key : { "name", "url", "images", "weburl", "type" })
            EXPECT_TRUE(info[key].isString() && !info[key].asString().empty()) << key;
        EXPECT_EQ(info["contentid"].asInt(), id);
        const auto& names = Catalogue::categoryNames();
        EXPECT_NE(std::find(names.begin(), names.end(), info["type"].asString()), names.end());

        const std::string file = get(Role::Assets, "/" + info["url"].asString(), {}, &status);
        EXPECT_EQ(status, 200);
        EXPECT_TRUE(file.rfind("FWS", 0) == 0 || file.rfind("Rar!", 0) == 0);
        const std::string pic = get(Role::Assets, "/" + info["images"].asString(), {}, &status);
        EXPECT_EQ(status, 200);
        EXPECT_EQ(pic.rfind("\x89PNG\r\n", 0), 0u);
        EXPECT_EQ(pic, get(Role::Assets, "/" + info["images"].asString())) << "pictures are deterministic";
        auto page = client(Role::Portal).Get(("/" + info["weburl"].asString()).c_str());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=gbk");
        EXPECT_NE(page->body.find(info["name"].asString()), std::string::npos);
    }
    int status = 0;
    get(Role::Portal, "/pcpage/index.php?action=download&contentid=999999", {}, &status);
    EXPECT_EQ(status, 404);
    get(Role::Assets, "/flash/5001.swf", {}, &status);
    EXPECT_EQ(status, 404) << "a PC game has no movie";
}

TEST_F(PortalTest, EveryGeneratedMovieIsWellFormed)
{
    std::set<int> kinds;
    int count = 0;
    for (const CatalogueGame& g : m_server->catalogue().games()) {
        if (g.pcGame)
            continue;
        SCOPED_TRACE(g.contentId);
        const std::string swf = get(Role::Assets, "/" + g.url);
        const SwfReader::Summary s = SwfReader::read(swf);
        EXPECT_TRUE(s.errors.empty()) << s.errors.front();
        EXPECT_GE(s.version, 8);
        EXPECT_LE(s.version, 10);
        EXPECT_EQ(s.declaredLength, swf.size());
        EXPECT_TRUE(s.endsWithEnd);
        EXPECT_EQ(s.showFrames, s.frameCount);
        EXPECT_GE(s.shapes, 3);
        EXPECT_GE(s.buttonActions, 1) << "every game reacts to a click";
        kinds.insert(SwfGames::kindOf(g.contentId));
        ++count;
    }
    EXPECT_GE(count, 200);
    EXPECT_EQ(kinds.size(), 4u);
    EXPECT_EQ(SwfGames::make(1001), SwfGames::make(1001));
}

TEST_F(PortalTest, LogonCookieFlipsTheLogonState)
{
    EXPECT_EQ(get(Role::Community, "/api/ustat.php"), "no");
    const std::string form = get(Role::Community, "/do.php?ac=5f1c0e9a27b4d6830c9e4a71b2d85f06");
    for (const char* part : { "name=\"loginform\"", "name=\"username\"", "name=\"password\"", "charset=gbk" })
        EXPECT_NE(form.find(part), std::string::npos) << part;

    const std::string name = "玩家一号";
    const std::string cookie = logon(name, "secret");
    ASSERT_EQ(cookie.rfind("geXiadWZXhphfp=", 0), 0u);
    EXPECT_EQ(get(Role::Community, "/api/ustat.php", cookie), "yes|" + name);
    // Cookies are not bound to ports: the portal host sees the same logon.
    EXPECT_NE(get(Role::Portal, "/pcpage/index.php?action=center", cookie).find(name), std::string::npos);

    EXPECT_TRUE(logon(name, "wrong").empty());
    EXPECT_EQ(get(Role::Community, "/api/ustat.php", "geXiadWZXhphfp=forged"), "no");
    get(Role::Community, "/do.php?ac=logout", cookie);
    EXPECT_EQ(get(Role::Community, "/api/ustat.php", cookie), "no");

    const std::string user = get(Role::Community, "/source/createuser.php?mac=00-1a-2b-3c-4d-5e");
    EXPECT_EQ(user, "pelo3c4d5e");
    EXPECT_EQ(get(Role::Community, "/source/createuser.php?mac=00-1a-2b-3c-4d-5e"), user);
    // The machine's account takes its first password at the first logon.
    EXPECT_FALSE(logon(user, "00-1a-2b-3c-4d-5eqwerty").empty());
}

TEST_F(PortalTest, UploadedReportAppearsOnTheBlogPageAndSurvivesARestart)
{
    const std::string picture = get(Role::Assets, "/uploadfile/pic/1002.png");
    const std::string base64 = QByteArray::fromStdString(picture).toBase64().toStdString();
    const auto fields = formBody({ { "gamepic", base64 },
                                   { "subject", "我的高分" },
                                   { "message", "打到了第三关" },
                                   { "gameurl", "http://example/1002.swf" },
                                   { "submit", "提交" } });

    auto res = post(Role::Community, "/api/upgame.html", fields);
    ASSERT_TRUE(res);
    EXPECT_NE(res->body.find("upload-failed"), std::string::npos) << "reports need a logon";

    const std::string form = get(Role::Community, "/api/upgame.html");
    for (const char* id :
         { "name=\"uppic\"", "id=\"gamepic\"", "id=\"subject\"", "id=\"message\"", "id=\"gameurl\"", "id=\"submit\"" })
        EXPECT_NE(form.find(id), std::string::npos) << id;

    const std::string cookie = logon("战报作者", "pw");
    res = post(Role::Community, "/api/upgame.html", fields, cookie);
    ASSERT_TRUE(res);
    EXPECT_NE(res->body.find("upload-ok"), std::string::npos);

    const auto checkBlog = [&](const std::string& cookiePair) {
        const std::string blog = get(Role::Community, "/space.php?do=blog&view=me&classid=33", cookiePair);
        EXPECT_NE(blog.find("我的高分"), std::string::npos);
        EXPECT_NE(blog.find("打到了第三关"), std::string::npos);
        const size_t at = blog.find("/attachment/");
        ASSERT_NE(at, std::string::npos);
        const std::string src = blog.substr(at, blog.find('"', at) - at);
        EXPECT_EQ(get(Role::Community, src), picture);
    };
    checkBlog(cookie);
    const std::string other = logon("别人", "pw");
    EXPECT_EQ(get(Role::Community, "/space.php?do=blog&view=me&classid=33", other).find("我的高分"), std::string::npos);

    startPortal();
    checkBlog(logon("战报作者", "pw"));
    EXPECT_TRUE(logon("战报作者", "other").empty()) << "accounts are kept in the data folder";
}

TEST_F(PortalTest, AdvertSlotsAnswerByKindAndCanBeSwitchedOff)
{
    const std::string base = "/pcpage/index.php?action=vertise&id=";
    EXPECT_EQ(get(Role::Portal, base + "rbpop").rfind("http://", 0), 0u);
    EXPECT_EQ(get(Role::Portal, base + "ask&userid=pelo1&client=corvan").rfind("http://", 0), 0u);
    Json::Value txt;
    ASSERT_TRUE(parseJson(get(Role::Portal, base + "txt"), txt));
    ASSERT_TRUE(txt["ads"].isArray() && txt["ads"].size() > 0);
    for (const Json::Value& ad : txt["ads"])
        EXPECT_TRUE(!ad["text"].asString().empty() && ad["url"].asString().find("&value=pc") != std::string::npos);
    EXPECT_NE(get(Role::Portal, base + "login").find("<html"), std::string::npos);

    // The advert address itself is a page.
    const std::string pop = get(Role::Portal, base + "rbpop");
    EXPECT_NE(get(Role::Portal, pop.substr(pop.find('/', 7))).find("<img"), std::string::npos);

    get(Role::Portal, "/__portal/slot?id=rbpop&on=0");
    EXPECT_EQ(get(Role::Portal, base + "rbpop").rfind("no", 0), 0u);
    EXPECT_EQ(get(Role::Portal, base + "nosuchslot").rfind("no", 0), 0u);
    EXPECT_EQ(get(Role::Portal, base + "txt").rfind("{", 0), 0u) << "other slots stay on";
}

TEST_F(PortalTest, AutomaticDownloadListIsCountThenNumbers)
{
    const std::string url = "/pcpage/index.php?action=autodown";
    EXPECT_EQ(get(Role::Portal, url), "2\\1001\\5001");
    get(Role::Portal, "/__portal/autodown?list=1003,1004,5002");
    EXPECT_EQ(get(Role::Portal, url), "3\\1003\\1004\\5002");
    get(Role::Portal, "/__portal/autodown?list=no");
    EXPECT_EQ(get(Role::Portal, url).rfind("no", 0), 0u);
}

TEST_F(PortalTest, FaultModes)
{
    const std::string info = "/pcpage/index.php?action=download&contentid=1001";
    const auto arm = [&](const std::string& mode, const std::string& extra = {}) {
        EXPECT_EQ(get(Role::Portal,
                      "/__portal/fault?path=/pcpage/index.php&match=action=download&count=1&mode=" + mode + extra),
                  "ok");
    };

    arm("500");
    int status = 0;
    get(Role::Portal, info, {}, &status);
    EXPECT_EQ(status, 500);

    arm("badjson");
    Json::Value v;
    EXPECT_FALSE(parseJson(get(Role::Portal, info), v));

    arm("drop");
    EXPECT_FALSE(client(Role::Portal).Get(info.c_str()));

    arm("truncate");
    auto cut = client(Role::Portal).Get(info.c_str());
    EXPECT_TRUE(!cut || cut->body.size() < get(Role::Portal, info).size());

    arm("delay", "&ms=400");
    const auto start = std::chrono::steady_clock::now();
    get(Role::Portal, info);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));

    // Each fault was armed for one request: the reply is whole again.
    EXPECT_TRUE(parseJson(get(Role::Portal, info), v));
    EXPECT_EQ(v["contentid"].asInt(), 1001);
    // Faults apply to their own path only.
    get(Role::Portal, "/__portal/fault?path=/updates/conf/tree.txt&mode=500");
    get(Role::Portal, info, {}, &status);
    EXPECT_EQ(status, 200);
    get(Role::Portal, "/__portal/faults/clear");
    get(Role::Portal, "/updates/conf/tree.txt", {}, &status);
    EXPECT_EQ(status, 200);
}

TEST_F(PortalTest, RequestLogRecordsWhatTheClientSent)
{
    get(Role::Portal, "/client/index.php?type=execute&contentid=1001&client_code=QUJD");
    get(Role::Portal, "/client/index.php?type=execute?type=urlinfo&url=http://x/y.html");
    // The client posts its feedback unescaped, in GBK.
    auto res = post(Role::Portal, "/pcpage/index.php?action=feedback",
                    std::string("QQ=0&Phone=0&EMail=0&client_code=QUJD&Feedback=") + "很好玩" + "&");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_FALSE(res->body.empty());

    std::ifstream in(logPath());
    std::vector<Json::Value> lines;
    for (std::string line; std::getline(in, line);) {
        Json::Value v;
        ASSERT_TRUE(parseJson(line, v)) << line;
        lines.push_back(v);
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["role"].asString(), "portal");
    EXPECT_EQ(lines[0]["method"].asString(), "GET");
    EXPECT_EQ(lines[0]["target"].asString(), "/client/index.php?type=execute&contentid=1001&client_code=QUJD");
    EXPECT_EQ(lines[1]["query"].asString(), "type=execute?type=urlinfo&url=http://x/y.html");
    EXPECT_EQ(lines[2]["method"].asString(), "POST");
    EXPECT_EQ(lines[2]["form"]["Feedback"].asString(), Gbk::toUtf8("很好玩"));
    EXPECT_EQ(lines[2]["form"]["client_code"].asString(), "QUJD");
    EXPECT_NE(get(Role::Portal, "/pcpage/index.php?action=feedbacklist").find("很好玩"), std::string::npos);
}

TEST_F(PortalTest, PagesCarryTheLinkShapesTheClientRecognises)
{
    const std::string& p = m_server->hosts().portal;
    const std::string home = get(Role::Portal, "/pcpage/index.php?action=center");
    EXPECT_NE(home.find("charset=gbk"), std::string::npos);
    for (const std::string& link :
         { p + "/show.php?contentid=1001&amp;value=pc", p + "/show.php?downloadid=5001&amp;value=pc",
           p + "/show.php?pcgameid=5001&amp;value=pc", p + "/show.php?deldownid=5001&amp;value=pc",
           p + "/pcpage/index.php?action=pclist&amp;catid=1", p + "/pcpage/index.php?action=speciallist&amp;id=1",
           p + "/c.php?id=1", p + "/zonghe/1001.html" })
        EXPECT_NE(home.find(link), std::string::npos) << link;

    // The loading page is the composite address followed by "&contentid=N".
    const std::string loading = get(Role::Portal, "/pcpage/index.php?action=composite&&contentid=1005");
    const std::string composite = get(Role::Portal, "/pcpage/index.php?action=composite&contentid=1005");
    EXPECT_NE(loading.find("正在载入"), std::string::npos);
    EXPECT_EQ(composite.find("正在载入"), std::string::npos);
    EXPECT_NE(composite.find("contentid=1005&amp;value=pc"), std::string::npos);

    const std::string found = get(Role::Portal, "/pcpage/index.php?action=pcsearch&q=" + percentEncode("忍者"));
    EXPECT_NE(found.find("共找到 13 个游戏"), std::string::npos);
    // A whole-character search: the trail byte of one character and the lead byte of the next
    // form no match.
    EXPECT_NE(
        get(Role::Portal, "/pcpage/index.php?action=pcsearch&q=" + percentEncode("\xE8\xBF")).find("共找到 0 个游戏"),
        std::string::npos);

    for (const auto& [role, target] :
         std::vector<std::pair<Role, std::string>>{ { Role::Portal, "/pcpage/index.php?action=pcdoing" },
                                                    { Role::Portal, "/pcpage/index.php?action=feedback" },
                                                    { Role::Portal, "/pcpage/index.php?action=pclist&catid=3" },
                                                    { Role::Portal, "/pcpage/index.php?action=speciallist&id=2" },
                                                    { Role::Portal, "/c.php?id=2" },
                                                    { Role::Community, "/space.php?do=community" },
                                                    { Role::Community, "/space.php" },
                                                    { Role::Community, "/do.php?ac=8a3d6e1f04c79b25e8f1a0d4c63b9e72" },
                                                    { Role::Community, "/userapp.php?client=corvan" } }) {
        int status = 0;
        const std::string page = get(role, target, {}, &status);
        EXPECT_EQ(status, 200) << target;
        EXPECT_NE(page.find("charset=gbk"), std::string::npos) << target;
    }
}

// What the client's HTTP layer may put on the wire: raw GBK and blanks from the search box.
TEST_F(PortalTest, RawRequestLinesAreTaken)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(m_server->port(Role::Portal)));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::string request = std::string("GET /pcpage/index.php?action=pcsearch&q=") + "忍者"
        + " HTTP/1.1\r\nHost: x\r\n\r\n" + "GET /pcpage/index.php?action=pcsearch&q=" + "忍 者"
        + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
    std::string reply;
    char buf[8192];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;)
        reply.append(buf, static_cast<size_t>(n));
    ::close(fd);
    EXPECT_NE(reply.find("共找到 13 个游戏"), std::string::npos);
    EXPECT_NE(reply.find("共找到 0 个游戏"), std::string::npos) << "the second request on the connection";

    std::ifstream in(logPath());
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    Json::Value line;
    ASSERT_TRUE(parseJson(second, line));
    EXPECT_EQ(line["query"].asString(), Gbk::toUtf8("action=pcsearch&q=忍 者"));
}

TEST_F(PortalTest, UpdateManifestsNameADownloadableInstaller)
{
    for (const char* name : { "pelonewupdate.ver", "pelofullupdate.ver" }) {
        SCOPED_TRACE(name);
        std::istringstream manifest(get(Role::Portal, std::string("/updates/conf/") + name));
        std::map<std::string, std::string> keys;
        for (std::string line; std::getline(manifest, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t eq = line.find('=');
            if (eq != std::string::npos)
                keys[line.substr(0, eq)] = line.substr(eq + 1);
        }
        EXPECT_EQ(keys["version"], "1.0.1");
        EXPECT_EQ(keys["file"], "update010001.exe");
        const std::string url = keys["url"];
        ASSERT_EQ(url.rfind(m_server->hosts().portal, 0), 0u);
        int status = 0;
        const std::string installer = get(Role::Portal, url.substr(m_server->hosts().portal.size()), {}, &status);
        EXPECT_EQ(status, 200);
        EXPECT_EQ(std::to_string(installer.size()), keys["size"]);
        EXPECT_EQ(QCryptographicHash::hash(QByteArray::fromStdString(installer), QCryptographicHash::Md5)
                      .toHex()
                      .toStdString(),
                  keys["md5"]);
    }
    get(Role::Portal, "/__portal/version?major=1&minor=2&update=3");
    EXPECT_NE(get(Role::Portal, "/updates/conf/pelonewupdate.ver").find("file=update010203.exe"), std::string::npos);
}

} // namespace
