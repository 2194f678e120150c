#include "Catalogue.h"

#include "JsonText.h"
#include "SwfGames.h"
#include "platform/Gbk.h"

#include <algorithm>

namespace {

const char* const Adjectives[]
    = { "疯狂", "超级", "快乐", "勇敢", "神奇", "小小", "极速", "魔法", "森林", "海底", "星际", "功夫", "黄金" };
constexpr int GamesPerCategory = sizeof(Adjectives) / sizeof(Adjectives[0]);

// One theme per category, in the order of the category-name table.
const char* const Themes[] = { "大冒险", "忍者", "足球", "拼图",   "钓鱼", "狙击手",   "公主",   "跳跳球", "寻宝",
                               "过山车", "坦克", "象棋", "精选集", "小熊", "双人赛车", "大笑话", "塔防" };
const char* const Dirs[]
    = { "zonghe", "dongzuo",   "tiyu",  "yizhi",   "xiuxian", "sheji",     "zhuangban", "minjie", "maoxian",
        "youle",  "zhanzheng", "qipai", "zhuanji", "ertong",  "shuangren", "gaoxiao",   "celue" };

const char* const PcNames[]
    = { "三国群雄传", "大海航行记", "极速飞车王", "江湖侠客行", "机甲风暴",   "帝国崛起", "仙山情缘",   "武林群侠传",
        "铁甲雄兵",   "海岛大亨",   "城市建设者", "足球经理人", "星际远征",   "龙城争霸", "古墓探险",   "神州飞车",
        "暗夜英雄",   "西游奇遇记", "水乡英雄",   "封神传说",   "侠客英雄传", "荒岛求生", "坦克大作战", "开心牧场" };
// Category of each PC game (index into the name table): war, strategy, sport, adventure ...
const int PcTypes[] = { 10, 8, 2, 1, 5, 16, 8, 1, 10, 16, 16, 2, 5, 10, 8, 2, 1, 8, 1, 8, 1, 8, 5, 4 };

const char* const CommunityNames[] = { "好友对战", "欢乐接龙", "趣味问答", "你画我猜", "团队赛跑",
                                       "星星收集", "节日烟花", "幸运转盘", "萌宠乐园", "音乐节拍" };

std::string entry(const std::string& name, const std::string& url, int id)
{
    return "{\"b\":" + JsonText::quote(name) + ",\"c\":" + JsonText::quote(url) + ",\"d\":" + std::to_string(id) + "}";
}

std::string member(int key, const std::string& name, const std::string& value)
{
    char k[16];
    std::snprintf(k, sizeof k, "%02d", key);
    return std::string("\"") + k + "\":{" + JsonText::quote(name) + ":" + value + "}";
}

// Index of the first whole GBK character at which needle starts, or npos.
size_t findGbk(std::string_view hay, std::string_view needle)
{
    if (needle.empty())
        return 0;
    for (size_t i = 0; i + needle.size() <= hay.size();) {
        if (hay.compare(i, needle.size(), needle) == 0)
            return i;
        i += Gbk::charLength(hay, i);
    }
    return std::string_view::npos;
}

} // namespace

Catalogue::Catalogue(PortalHosts hosts)
    : m_hosts(std::move(hosts))
{
    const auto& names = categoryNames();
    int id = FirstFlashId;
    for (int c = 0; c < static_cast<int>(names.size()); ++c) {
        for (int j = 0; j < GamesPerCategory; ++j, ++id) {
            CatalogueGame g;
            g.contentId = id;
            g.name = std::string(Adjectives[(j + c) % GamesPerCategory]) + Themes[c];
            g.url = "flash/" + std::to_string(id) + ".swf";
            g.pic = "uploadfile/pic/" + std::to_string(id) + ".png";
            g.weburl = categoryDir(c) + "/" + std::to_string(id) + ".html";
            g.type = names[c];
            m_games.push_back(g);
        }
    }
    for (int j = 0; j < static_cast<int>(std::size(CommunityNames)); ++j) {
        CatalogueGame g;
        g.contentId = FirstCommunityId + j;
        g.name = CommunityNames[j];
        g.url = "flash/" + std::to_string(g.contentId) + ".swf";
        g.pic = "uploadfile/pic/" + std::to_string(g.contentId) + ".png";
        g.weburl = "shequ/" + std::to_string(g.contentId) + ".html";
        g.type = names[j % 2 ? 4 : 14];
        g.community = true;
        m_games.push_back(g);
    }
    for (int j = 0; j < static_cast<int>(std::size(PcNames)); ++j) {
        CatalogueGame g;
        g.contentId = FirstPcId + j;
        g.name = PcNames[j];
        g.url = "download/" + std::to_string(g.contentId) + ".rar";
        g.pic = "uploadfile/pic/" + std::to_string(g.contentId) + ".png";
        g.weburl = "danji/" + std::to_string(g.contentId) + ".html";
        g.type = names[PcTypes[j]];
        g.pcGame = true;
        m_games.push_back(g);
    }
}

const std::vector<std::string>& Catalogue::categoryNames()
{
    static const std::vector<std::string> names
        = { "综合", "动作", "体育", "益智", "休闲", "射击",       "装扮", "敏捷", "冒险",
            "游乐", "战争", "棋牌", "专辑", "儿童", "双人小游戏", "搞笑", "策略" };
    return names;
}

std::string Catalogue::categoryDir(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(Dirs)))
        return "game";
    return Dirs[index];
}

const CatalogueGame* Catalogue::find(int contentId) const
{
    for (const CatalogueGame& g : m_games) {
        if (g.contentId == contentId)
            return &g;
    }
    return nullptr;
}

std::vector<const CatalogueGame*> Catalogue::inCategory(int index) const
{
    std::vector<const CatalogueGame*> out;
    if (index < 0 || index >= static_cast<int>(categoryNames().size()))
        return out;
    for (const CatalogueGame& g : m_games) {
        if (!g.pcGame && !g.community && g.type == categoryNames()[index])
            out.push_back(&g);
    }
    return out;
}

std::vector<const CatalogueGame*> Catalogue::pcGames() const
{
    std::vector<const CatalogueGame*> out;
    for (const CatalogueGame& g : m_games) {
        if (g.pcGame)
            out.push_back(&g);
    }
    return out;
}

std::vector<const CatalogueGame*> Catalogue::communityGames() const
{
    std::vector<const CatalogueGame*> out;
    for (const CatalogueGame& g : m_games) {
        if (g.community)
            out.push_back(&g);
    }
    return out;
}

std::vector<const CatalogueGame*> Catalogue::special(int id) const
{
    std::vector<const CatalogueGame*> out;
    const int step = 7 + ((id % 5) + 5) % 5;
    for (size_t i = static_cast<size_t>(((id % step) + step) % step); i < m_games.size(); i += step) {
        if (!m_games[i].pcGame)
            out.push_back(&m_games[i]);
    }
    return out;
}

std::vector<const CatalogueGame*> Catalogue::search(std::string_view text) const
{
    std::vector<const CatalogueGame*> out;
    if (text.empty())
        return out;
    for (const CatalogueGame& g : m_games) {
        if (findGbk(g.name, text) != std::string_view::npos)
            out.push_back(&g);
    }
    return out;
}

std::string Catalogue::treeText() const
{
    std::vector<std::string> members;
    const auto& names = categoryNames();
    int key = 1;
    const auto gameList = [](const std::vector<const CatalogueGame*>& games) {
        std::string list = "[";
        for (const CatalogueGame* g : games)
            list += (list.size() > 1 ? "," : "") + entry(g->name, g->url, g->contentId);
        return list + "]";
    };
    for (int c = 0; c < static_cast<int>(names.size()); ++c)
        members.push_back(member(key++, names[c], gameList(inCategory(c))));
    members.push_back(member(key++, "单机游戏", gameList(pcGames())));

    const std::string& p = m_hosts.portal;
    const std::string& cm = m_hosts.community;
    std::string pages = "[" + entry("社区首页", cm + "/space.php?do=community", 0);
    pages += "," + entry("我的空间", cm + "/space.php", 0);
    pages += "," + entry("我的战报", cm + "/space.php?do=blog&view=me&classid=33", 0);
    pages += "," + entry("游戏活动", p + "/pcpage/index.php?action=pcdoing", 0);
    pages += "," + entry("注册账号", cm + "/do.php?ac=8a3d6e1f04c79b25e8f1a0d4c63b9e72", 0) + "]";
    members.push_back(member(key++, "游友友", pages));
    members.push_back(member(key++, "社区★互动", gameList(communityGames())));

    members.push_back(
        member(key++, "游戏排行", JsonText::quote(p + "/pcpage/index.php?action=pclist&catid=0&order=hot")));
    members.push_back(member(key++, "专题合集", JsonText::quote(p + "/pcpage/index.php?action=speciallist&id=1")));
    members.push_back(member(key++, "活动中心", JsonText::quote(p + "/pcpage/index.php?action=pcdoing")));

    std::string text = "{";
    for (size_t i = 0; i < members.size(); ++i)
        text += (i ? ",\r\n" : "\r\n") + members[i];
    return text + "\r\n}\r\n";
}

std::string Catalogue::infoJson(const CatalogueGame& g) const
{
    return "{\"contentid\":" + std::to_string(g.contentId) + ",\"name\":" + JsonText::quote(g.name)
        + ",\"url\":" + JsonText::quote(g.url) + ",\"images\":" + JsonText::quote(g.pic)
        + ",\"weburl\":" + JsonText::quote(g.weburl) + ",\"type\":" + JsonText::quote(g.type) + "}";
}

std::string Catalogue::gameFile(const CatalogueGame& g) const
{
    if (!g.pcGame)
        return SwfGames::make(g.contentId);
    // A stand-in archive: the archive signature, then filler from a fixed generator, 256 KiB to
    // 1 MiB, so downloads take long enough to show their progress.
    const size_t size = static_cast<size_t>((g.contentId % 4) + 1) * 256 * 1024;
    std::string bytes("Rar!\x1a\x07\x00", 7);
    bytes.reserve(size);
    uint32_t state = static_cast<uint32_t>(g.contentId) * 2654435761u;
    while (bytes.size() < size) {
        state = state * 1664525u + 1013904223u;
        bytes += static_cast<char>(state >> 24);
    }
    return bytes;
}
