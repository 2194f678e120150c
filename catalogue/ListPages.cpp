#include "catalogue/ListPages.h"

#include "catalogue/GameListFile.h"
#include "catalogue/RecordTrees.h"
#include "core/Addresses.h"
#include "platform/FileOps.h"
#include "platform/Gbk.h"
#include "platform/HtmlText.h"

#include <algorithm>

namespace {

std::string g_pages[2];

} // namespace

std::string ListPages::templatePath()
{
    return FileOps::programDir() + "html/klist.html";
}

const std::string& ListPages::pageText(int kind)
{
    return g_pages[kind == Favourites ? 1 : 0];
}

std::string ListPages::item(int contentid, const std::string& name, const std::string& pic, const std::string& link,
                            const std::string& deleteKey)
{
    const std::string id = std::to_string(contentid);
    const std::string title = HtmlText::escape(name);
    const std::string href = HtmlText::escape(link);
    const std::string shortName = HtmlText::escape(Gbk::cutBytes(name, ShortNameBytes));
    std::string s;
    s += "<li class=\"nomal\" onmouseover=\"ddd('" + id + "', 'show');this.className='current'\" onmouseout=\"ddd('"
        + id + "', 'hide');this.className='nomal'\"> <a href=\"" + href + "\" target=\"_blank\">\t<img src=\""
        + HtmlText::escape(pic) + "\" alt=\"" + title + "\" height=\"75\" width=\"100\" /></a><br><a href=\"" + href
        + "\" title=\"" + title + "\" target=\"_blank\" >" + shortName
        + "</a> <div  style=\"display:none;float:left; width:100px; margin-left:5px;margin-top:-45px;line-height:22px; "
          "background:\" id=\""
        + id + "\" > <div style=\"background:#8FC60C; width:45px;  float:left\"><a target=\"_blank\" href=\"show.php?"
        + deleteKey + "=" + id
        + "&value=pc\" style=\" font-size:12px; font-weight:bold\">删除</a>\t</div>\t</div>  </li>";
    return s;
}

std::string ListPages::BuildListPage(int kind)
{
    std::string page;
    if (!FileOps::readFile(templatePath(), page, MaxTemplateBytes))
        page.clear();
    const bool favourites = kind == Favourites;
    const std::string key = favourites ? "delfavid" : "deldownid";
    const GameRecord& tree = favourites ? RecordTrees::instance().favourites : RecordTrees::instance().downloadedGames;

    std::string items;
    for (auto it = tree.children.rbegin(); it != tree.children.rend(); ++it) {
        if (GameListFile::isGroupRecord(*it))
            continue;
        const std::string link
            = Addresses::instance().portalBase + "/show.php?contentid=" + std::to_string(it->contentid) + "&value=pc";
        items += item(it->contentid, it->name, it->pic, link, key);
    }
    if (!items.empty()) {
        const size_t ul = page.find("<ul>");
        const size_t at = ul == std::string::npos ? std::min<size_t>(3, page.size()) : ul + 4;
        page.insert(at, items);
    }
    g_pages[favourites ? 1 : 0] = page;
    return page;
}
