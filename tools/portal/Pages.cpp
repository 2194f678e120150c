#include "Pages.h"

#include "platform/HtmlText.h"

namespace {

const char* const Style
    = "body{font:12px sans-serif;margin:0;background:#f4f6f8;color:#222}"
      ".top{background:#2d6da3;padding:6px 10px}.top a{color:#fff;margin-right:12px}"
      "h1{font-size:16px;margin:10px}.box{background:#fff;margin:10px;padding:10px}"
      "ul.tiles{list-style:none;margin:0;padding:0}"
      "ul.tiles li{display:inline-block;width:110px;margin:4px;text-align:center;vertical-align:top}"
      "img{border:0}.err{color:#c00}.foot{color:#888;margin:10px}";

std::string amp(std::string url)
{
    std::string out;
    for (char c : url)
        out += c == '&' ? std::string("&amp;") : std::string(1, c);
    return out;
}

std::string link(const std::string& url, const std::string& text)
{
    return "<a href=\"" + amp(url) + "\">" + text + "</a>";
}

} // namespace

Pages::Pages(const PortalHosts& hosts, const Catalogue& catalogue)
    : m_hosts(hosts)
    , m_catalogue(catalogue)
{
}

std::string Pages::escape(const std::string& gbk)
{
    return HtmlText::escape(gbk);
}

std::string Pages::layout(const std::string& title, const std::string& body) const
{
    const std::string& p = m_hosts.portal;
    const std::string& c = m_hosts.community;
    std::string html = "<!DOCTYPE html>\r\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=gbk\"><title>"
        + title + "</title><style>" + Style + "</style></head><body>\r\n<div class=\"top\">";
    html += link(p + "/pcpage/index.php?action=center", "游戏首页");
    html += link(p + "/pcpage/index.php?action=pclist&catid=0&order=hot", "游戏排行");
    html += link(p + "/pcpage/index.php?action=speciallist&id=1", "专题合集");
    html += link(p + "/pcpage/index.php?action=pcdoing", "活动中心");
    html += link(c + "/space.php?do=community", "社区");
    html += link(p + "/pcpage/index.php?action=feedback", "意见反馈");
    html += "<form style=\"display:inline\" method=\"get\" action=\"" + p
        + "/pcpage/index.php\" accept-charset=\"gbk\"><input type=\"hidden\" name=\"action\" value=\"pcsearch\">"
          "<input name=\"q\" size=\"12\"><input type=\"submit\" value=\"搜索\"></form></div>\r\n";
    html += "<h1>" + title + "</h1>\r\n" + body;
    html += "\r\n<div class=\"foot\">Corvan 游戏 · 演示门户</div></body></html>\r\n";
    return html;
}

std::string Pages::playLink(const CatalogueGame& g) const
{
    if (g.pcGame)
        return m_hosts.portal + "/show.php?downloadid=" + std::to_string(g.contentId) + "&value=pc";
    return m_hosts.portal + "/show.php?contentid=" + std::to_string(g.contentId) + "&value=pc";
}

std::string Pages::picture(const CatalogueGame& g) const
{
    return "<img src=\"" + m_hosts.assets + "/" + g.pic + "\" width=\"100\" height=\"75\" alt=\"" + escape(g.name)
        + "\">";
}

std::string Pages::tile(const CatalogueGame& g) const
{
    std::string li = "<li>" + link(playLink(g), picture(g)) + "<br>" + link(playLink(g), escape(g.name));
    if (g.pcGame)
        li += "<br>" + link(m_hosts.portal + "/show.php?pcgameid=" + std::to_string(g.contentId) + "&value=pc", "详情");
    else
        li += "<br>" + link(m_hosts.portal + "/" + g.weburl, "介绍");
    return li + "</li>";
}

std::string Pages::tiles(const std::vector<const CatalogueGame*>& games) const
{
    std::string out = "<ul class=\"tiles\">";
    for (const CatalogueGame* g : games)
        out += tile(*g);
    return out + "</ul>";
}

std::string Pages::home(const std::string& user) const
{
    const std::string& p = m_hosts.portal;
    std::string body = "<div class=\"box\">";
    body += user.empty() ? link(m_hosts.community + "/do.php?ac=" + LogonAction, "登录社区")
                         : "欢迎回来，" + escape(user) + "！ " + link(m_hosts.community + "/space.php", "我的空间");
    body += "</div><div class=\"box\"><b>游戏分类：</b>";
    const auto& names = Catalogue::categoryNames();
    for (size_t i = 0; i < names.size(); ++i)
        body += link(p + "/pcpage/index.php?action=pclist&catid=" + std::to_string(i), names[i]) + " ";
    body += "</div><div class=\"box\"><b>推荐小游戏</b>";
    std::vector<const CatalogueGame*> featured;
    for (size_t i = 0; i < names.size(); ++i) {
        auto games = m_catalogue.inCategory(static_cast<int>(i));
        featured.insert(featured.end(), games.begin(), games.begin() + std::min<size_t>(2, games.size()));
    }
    body += tiles(featured) + "</div><div class=\"box\"><b>单机游戏下载</b>";
    auto pc = m_catalogue.pcGames();
    pc.resize(std::min<size_t>(pc.size(), 8));
    body += tiles(pc) + "</div><div class=\"box\"><b>专题</b> ";
    for (int i = 1; i <= 3; ++i)
        body += link(p + "/pcpage/index.php?action=speciallist&id=" + std::to_string(i), "专题" + std::to_string(i))
            + " ";
    body += "</div><div class=\"box\"><b>我的下载</b> ";
    for (const CatalogueGame* g : pc)
        body += link(p + "/show.php?deldownid=" + std::to_string(g->contentId) + "&value=pc", "删除" + escape(g->name))
            + " ";
    body += "</div><div class=\"box\"><b>合作网站</b> ";
    for (int i = 1; i <= 3; ++i)
        body += link(p + "/c.php?id=" + std::to_string(i), "合作伙伴" + std::to_string(i)) + " ";
    body += "</div>";
    return layout("游戏首页", body);
}

std::string Pages::composite(const CatalogueGame* game) const
{
    if (!game) {
        std::string body;
        const auto& names = Catalogue::categoryNames();
        for (size_t i = 0; i < names.size(); ++i)
            body += "<div class=\"box\"><b>" + names[i] + "</b>" + tiles(m_catalogue.inCategory(static_cast<int>(i)))
                + "</div>";
        return layout("游戏信息", body);
    }
    return gamePage(*game);
}

std::string Pages::loading(const CatalogueGame* game) const
{
    std::string body = "<div class=\"box\">";
    if (game)
        body += picture(*game) + "<p>正在载入 " + escape(game->name) + "，请稍候……</p>";
    else
        body += "<p>正在载入游戏，请稍候……</p>";
    body += "</div><iframe src=\"" + amp(m_hosts.portal + "/pcpage/index.php?action=vertise&id=loading")
        + "\" width=\"468\" height=\"60\" frameborder=\"0\" scrolling=\"no\"></iframe>";
    return layout("游戏载入中", body);
}

std::string Pages::search(const std::string& query) const
{
    const auto results = m_catalogue.search(query);
    std::string body = "<div class=\"box\">搜索 “" + escape(query) + "” 共找到 " + std::to_string(results.size())
        + " 个游戏</div><div class=\"box\">" + tiles(results) + "</div>";
    return layout("搜索结果", body);
}

std::string Pages::gameList(int category) const
{
    const auto& names = Catalogue::categoryNames();
    if (category < 0 || category >= static_cast<int>(names.size()))
        category = 0;
    return layout(names[category] + "类游戏",
                  "<div class=\"box\">" + tiles(m_catalogue.inCategory(category)) + "</div>");
}

std::string Pages::specialList(int id) const
{
    return layout("专题" + std::to_string(id), "<div class=\"box\">" + tiles(m_catalogue.special(id)) + "</div>");
}

std::string Pages::gamePage(const CatalogueGame& g) const
{
    std::string body = "<div class=\"box\">" + picture(g) + "<p>名称：" + escape(g.name) + "</p><p>分类：" + g.type
        + "</p><p>编号：" + std::to_string(g.contentId) + "</p><p>";
    if (g.pcGame) {
        body += link(playLink(g), "下载游戏") + " "
            + link(m_hosts.portal + "/show.php?pcgameid=" + std::to_string(g.contentId) + "&value=pc", "开始游戏");
    } else {
        body += link(playLink(g), "开始游戏");
    }
    body += "</p></div>";
    return layout(escape(g.name), body);
}

std::string Pages::showPage(const std::string& what, int contentId) const
{
    const CatalogueGame* g = m_catalogue.find(contentId);
    if ((what == "deldownid" || what == "delfavid") && g)
        return layout("已删除", "<div class=\"box\">" + escape(g->name) + " 已删除。</div>");
    if (!g)
        return notFound();
    return gamePage(*g);
}

std::string Pages::feedbackForm() const
{
    const std::string body = "<div class=\"box\"><form method=\"post\" accept-charset=\"gbk\" action=\""
        + amp(m_hosts.portal + "/pcpage/index.php?action=feedback")
        + "\">给我们留言(必填):<br><textarea name=\"Feedback\" rows=\"5\" cols=\"50\"></textarea><br>"
          "您的QQ号:<input name=\"QQ\"> 您的手机:<input name=\"Phone\"> 您的邮箱:<input "
          "name=\"EMail\"><br><input type=\"submit\" value=\"提交\"></form></div>";
    return layout("意见反馈", body);
}

std::string Pages::feedbackThanks() const
{
    return layout("意见反馈", "<div class=\"box\">您的意见已经收到，谢谢！</div>");
}

std::string Pages::feedbackList(const std::vector<FormData>& entries) const
{
    std::string body = "<div class=\"box\"><ol>";
    for (const FormData& f : entries)
        body += "<li>" + escape(f.value("time")) + " QQ " + escape(f.value("QQ")) + "：" + escape(f.value("Feedback"))
            + "</li>";
    return layout("收到的反馈", body + "</ol></div>");
}

std::string Pages::activity(const std::vector<PortalState::Report>& reports) const
{
    std::string body
        = "<div class=\"box\"><b>本周活动</b><ul><li>每日签到送积分</li><li>战报大赛：提交你的高分截图</li>"
          "<li>新游试玩："
        + link(m_hosts.portal + "/pcpage/index.php?action=speciallist&id=2", "专题2")
        + "</li></ul></div><div class=\"box\"><b>最新战报</b><ul>";
    for (size_t i = 0; i < reports.size() && i < 10; ++i)
        body += "<li>" + escape(reports[i].user) + "：" + escape(reports[i].subject) + "</li>";
    return layout("活动中心", body + "</ul></div>");
}

std::string Pages::outside(int id) const
{
    return layout("合作网站",
                  "<div class=\"box\">即将前往合作伙伴" + std::to_string(id) + "的网站："
                      + link("http://www.example.com/", "http://www.example.com/") + "</div>");
}

std::string Pages::advert(const std::string& slot) const
{
    const std::string pic = m_hosts.portal + "/pcpage/adpic.php?slot=" + slot;
    std::string body = "<a href=\"" + amp(m_hosts.portal + "/pcpage/index.php?action=speciallist&id=3")
        + "\" target=\"_blank\"><img src=\"" + amp(pic) + "\" alt=\"广告\"></a>";
    return "<!DOCTYPE html>\r\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
           "<title>广告</title><style>body{margin:0;overflow:hidden}</style></head><body>"
        + body + "</body></html>\r\n";
}

std::string Pages::community(const std::string& user) const
{
    const std::string& c = m_hosts.community;
    std::string body = "<div class=\"box\">";
    body += user.empty()
        ? link(c + "/do.php?ac=" + LogonAction, "登录") + " " + link(c + "/do.php?ac=" + RegisterAction, "注册新账号")
        : escape(user) + "，欢迎来到社区。 " + link(c + "/space.php", "我的空间") + " "
            + link(c + "/space.php?do=blog&view=me&classid=33", "我的战报");
    body += "</div><div class=\"box\"><b>社区★互动</b>" + tiles(m_catalogue.communityGames()) + "</div>";
    return layout("社区", body);
}

std::string Pages::userSpace(const std::string& user, size_t reportCount) const
{
    const std::string& c = m_hosts.community;
    if (user.empty())
        return layout("个人空间",
                      "<div class=\"box\">请先" + link(c + "/do.php?ac=" + LogonAction, "登录") + "。</div>");
    return layout(escape(user) + "的空间",
                  "<div class=\"box\">欢迎，" + escape(user) + "！ 战报 " + std::to_string(reportCount) + " 篇： "
                      + link(c + "/space.php?do=blog&view=me&classid=33", "我的战报") + " "
                      + link(c + "/do.php?ac=logout", "退出") + "</div>");
}

std::string Pages::blog(const std::string& user, const std::vector<PortalState::Report>& reports, bool mine) const
{
    const std::string& c = m_hosts.community;
    if (mine && user.empty())
        return layout("我的战报",
                      "<div class=\"box\">请先" + link(c + "/do.php?ac=" + LogonAction, "登录") + "。</div>");
    std::string body;
    if (reports.empty())
        body = "<div class=\"box\">还没有战报。</div>";
    for (const PortalState::Report& r : reports) {
        body += "<div class=\"box report\" id=\"report" + std::to_string(r.id) + "\"><b>" + escape(r.subject)
            + "</b> <span>" + escape(r.user) + " " + escape(r.time) + "</span><p>" + escape(r.message) + "</p>";
        if (!r.picture.empty())
            body += "<img src=\"" + c + "/attachment/" + r.picture + "\" alt=\"" + escape(r.subject) + "\"><br>";
        // Only web addresses become links; anything else a report carries is not followed.
        if (r.gameUrl.rfind("http://", 0) == 0 || r.gameUrl.rfind("https://", 0) == 0)
            body += "<a href=\"" + escape(r.gameUrl) + "\">再玩一次</a>";
        body += "</div>";
    }
    return layout(mine ? "我的战报" : "战报", body);
}

std::string Pages::logonForm(const std::string& error) const
{
    std::string body = "<div class=\"box\">";
    if (!error.empty())
        body += "<p class=\"err\">" + error + "</p>";
    body += "<form name=\"loginform\" id=\"loginform\" method=\"post\" accept-charset=\"gbk\" action=\""
        + amp(m_hosts.community + "/do.php?ac=" + LogonAction)
        + "\">账号:<input name=\"username\" id=\"username\" maxlength=\"50\"><br>"
          "密码:<input type=\"password\" name=\"password\" id=\"password\"><br>"
          "<label><input type=\"checkbox\" name=\"cookietime\" id=\"cookietime\" value=\"315360000\">自动登录</label>"
          "<br><input type=\"submit\" name=\"loginsubmit\" id=\"loginsubmit\" value=\"登录\"></form> "
        + link(m_hosts.community + "/do.php?ac=" + RegisterAction, "注册新账号") + "</div>";
    return layout("登录", body);
}

std::string Pages::logonDone(const std::string& user) const
{
    return layout("登录成功",
                  "<div class=\"box\" id=\"logon-ok\">" + escape(user) + "，登录成功。 "
                      + link(m_hosts.community + "/space.php", "进入我的空间") + "</div>");
}

std::string Pages::registerForm(const std::string& error) const
{
    std::string body = "<div class=\"box\">";
    if (!error.empty())
        body += "<p class=\"err\">" + error + "</p>";
    body += "<form name=\"registerform\" id=\"registerform\" method=\"post\" accept-charset=\"gbk\" action=\""
        + amp(m_hosts.community + "/do.php?ac=" + RegisterAction)
        + "\">账号:<input name=\"username\" id=\"username\" maxlength=\"50\"><br>"
          "密码:<input type=\"password\" name=\"password\" id=\"password\"><br>"
          "确认密码:<input type=\"password\" name=\"password2\" id=\"password2\"><br>"
          "邮箱:<input name=\"email\" id=\"email\"><br>"
          "<input type=\"submit\" name=\"registersubmit\" id=\"registersubmit\" value=\"注册\"></form></div>";
    return layout("注册新账号", body);
}

std::string Pages::registerDone(const std::string& user) const
{
    return layout("注册成功", "<div class=\"box\">" + escape(user) + "，注册成功，已经为您登录。</div>");
}

std::string Pages::uploadForm(const std::string& user) const
{
    std::string body = "<div class=\"box\">";
    body += user.empty() ? std::string("<p class=\"err\">处于登录状态才能提交战报。</p>")
                         : "<p>" + escape(user) + "，提交你的战报：</p>";
    body += "<form name=\"uppic\" id=\"uppic\" method=\"post\" accept-charset=\"gbk\" action=\"" + m_hosts.community
        + "/api/upgame.html\">图片(Base64):<br><textarea name=\"gamepic\" id=\"gamepic\" rows=\"3\" "
          "cols=\"40\"></textarea><br>标题:<input name=\"subject\" id=\"subject\" maxlength=\"50\"><br>"
          "描述:<br><textarea name=\"message\" id=\"message\" rows=\"4\" cols=\"40\"></textarea><br>"
          "游戏地址:<input name=\"gameurl\" id=\"gameurl\"><br>"
          "<input type=\"submit\" name=\"submit\" id=\"submit\" value=\"提交战报\"></form></div>";
    return layout("提交战报", body);
}

std::string Pages::uploadDone(bool stored, const std::string& message) const
{
    std::string body
        = "<div class=\"box\" id=\"" + std::string(stored ? "upload-ok" : "upload-failed") + "\">" + message;
    if (stored)
        body += " " + link(m_hosts.community + "/space.php?do=blog&view=me&classid=33", "查看我的战报");
    return layout("提交战报", body + "</div>");
}

std::string Pages::userApp(const std::string& user) const
{
    return layout("社区应用",
                  "<div class=\"box\">" + (user.empty() ? std::string("游客") : escape(user)) + "，这里是社区应用中心。"
                      + tiles(m_catalogue.communityGames()) + "</div>");
}

std::string Pages::notFound() const
{
    return layout("页面不存在", "<div class=\"box\">您访问的页面不存在。</div>");
}
