#include "store/CWebHistroyTable.h"

#include "catalogue/GameRecord.h"
#include "catalogue/RecordTrees.h"
#include "core/Config.h"
#include "platform/FileOps.h"
#include "platform/Gbk.h"
#include "platform/HtmlText.h"

namespace {

constexpr size_t TemplateLimit = 102400;

} // namespace

const char* const CWebHistroyTable::FixedPageHead
    = "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" /><title></title>"
      "<style type=\"text/css\" media=\"screen\">*{margin:0px;padding:0px;}ul,li{list-style-type:none;}"
      ".list{width:46%;margin:1%;background-color:#3C3C3C;font-size:12px;line-height:16px;}"
      ".list h5{height:35px;filter:progid:DXImageTransform.Microsoft.Gradient(enabled='true',GradientType=0,"
      "StartColorStr='#CE0000',EndColorStr='#700000');line-height:35px;font-size:14px;font-weight:bold;"
      "color:#FFF;padding-left:10px;}"
      ".list li{height:45px;padding-top:10px;width:92%;margin:0px auto;overflow:hidden;}"
      ".list ul{padding:10px 0px;}.list li img{border:1px solid #CCC;float:left;margin-right:5px;}"
      ".list li strong{color:#FC0;height:20px;display:block;white-space:nowrap;overflow:hidden;"
      "text-overflow:ellipsis;-o-text-overflow:ellipsis;}"
      ".list li p{float:left;width:80%;}"
      ".inpro{color:#FFF;height:20px;line-height:20px;float:left;white-space:nowrap;overflow:hidden;"
      "text-overflow:ellipsis;-o-text-overflow:ellipsis;}"
      "a:link,a:visited{color:#FC0;text-decoration:none;}a:hover{text-decoration:underline;}"
      ".inpro a:link,.inpro a:visited{color:#FFF;text-decoration:none;}"
      ".inpro a:hover{text-decoration:underline;}.left{float:left;}.right{float:right;}</style></head>"
      "<body style=\"background-color:#000000;\"><div style=\"width:100%;margin:10px 0;\">";

CWebHistroyTable::CWebHistroyTable(CStore& store, std::string name)
    : CLocalGameTable(store, std::move(name))
{
}

bool CWebHistroyTable::AddPageVisit(const std::string& url, const std::string& title)
{
    GameRecord record;
    record.url = url;
    record.name = title;
    return RecordVisitCapped(record);
}

bool CWebHistroyTable::AddGameVisit(const GameRecord& record)
{
    if (record.url.empty())
        return false;
    return RecordVisitCapped(record);
}

std::string CWebHistroyTable::BuildHistoryPage()
{
    std::string page;
    FileOps::readFile(Config::instance().programDir() + "html/webHistroy.html", page, TemplateLimit);
    if (page.empty())
        page = FixedPageHead;
    AppendSection(page, 1);
    AppendSection(page, 2);
    page += "</div></boby></html>";
    return page;
}

void CWebHistroyTable::AppendSection(std::string& page, int kind)
{
    GameRecord& list = RecordTrees::instance().historyPages;
    SortedQuery(kind);
    list.children.clear();
    LoadRows(list, *this, PageRows);
    FreeResult();
    if (list.children.empty())
        return;
    page += kind == 1 ? "<div class=\"list left\">\t\t\t\t\t   <h5>最常访问内容</h5>\t\t\t\t\t   <ul>"
                      : "<div class=\"list right\">\t\t\t\t\t   <h5>最近访问内容</h5>\t\t\t\t\t   <ul>";
    const std::string logo = Config::instance().programDir() + "html/images/logo.gif";
    for (GameRecord& record : list.children) {
        if (Gbk::charCount(record.pic) < 3)
            record.pic = logo;
        const std::string url = HtmlText::escape(record.url);
        const std::string name = HtmlText::escape(record.name);
        page += "<li><a href=\"" + url + "\" target=\"_blank\"><img src=\"" + HtmlText::escape(record.pic)
            + "\" width=\"40\" height=\"40\" alt=\"\" title=\"" + name + "\" /></a><p><strong><a href=\"" + url
            + "\" target=\"_blank\">" + name + "</a></strong></p><p class=\"inpro\"><a href=\"" + url
            + "\" target=\"_blank\"></a></p></li>";
    }
    page += "</ul></div>";
}
