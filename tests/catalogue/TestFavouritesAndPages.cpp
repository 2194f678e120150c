#include "CatalogueFixture.h"
#include "catalogue/Favourites.h"
#include "catalogue/GameListFile.h"
#include "catalogue/JsonText.h"
#include "catalogue/ListPages.h"
#include "platform/Gbk.h"

#include <json/value.h>

class FavouritesTest : public CatalogueTest
{
protected:
    GameRecord& favourites = RecordTrees::instance().favourites;
};

TEST_F(FavouritesTest, GroupRecordsSkippedButCounted)
{
    GameRecord a = game(11, "A", "http://a/a.swf");
    a.weburl = "http://a";
    a.pic = "a.jpg";
    favourites.AppendChild(a);
    favourites.AppendChild(game(0, "本地单机游戏", "pcgame"));
    favourites.AppendChild(game(13, "C", "c.swf"));
    ASSERT_TRUE(Favourites::WriteFavourites());
    EXPECT_EQ(
        TempDir::readFile(Favourites::path()),
        R"({"localgame":[{"id":0,"name":"A","url":"http://a/a.swf","weburl":"http://a","catid":11,"pic":"a.jpg"},)"
        R"({"id":2,"name":"C","url":"c.swf","weburl":"//","catid":13,"pic":""}]})");

    favourites.children.clear();
    ASSERT_TRUE(Favourites::WriteFavourites());
    EXPECT_EQ(TempDir::readFile(Favourites::path()), R"({"localgame":[]})");
}

TEST_F(FavouritesTest, AwkwardTextsStayValidJsonAndReadBack)
{
    // A quote, a backslash, a control byte and a GBK character whose second byte is '\'.
    const std::string name = std::string("say \"hi\" \\ tab\t") + "\x95\x5c" + "好";
    favourites.AppendChild(game(5, name, "C:\\games\\x.swf"));
    ASSERT_TRUE(Favourites::WriteFavourites());

    Json::Value root;
    ASSERT_TRUE(JsonText::parse(TempDir::readFile(Favourites::path()), root));
    EXPECT_EQ(root["localgame"][0]["name"].asString(), name);

    favourites.children.clear();
    ASSERT_TRUE(Favourites::LoadFavourites());
    ASSERT_EQ(favourites.children.size(), 1u);
    EXPECT_EQ(favourites.children[0].name, name);
    EXPECT_EQ(favourites.children[0].url, "C:\\games\\x.swf");
    EXPECT_EQ(favourites.children[0].contentid, 5);
}

TEST_F(FavouritesTest, RemoveRewritesFileAndPage)
{
    favourites.AppendChild(game(1, "one"));
    favourites.AppendChild(game(2, "two"));
    favourites.AppendChild(game(1, "one again"));
    Favourites::RemoveFavourite(1);
    ASSERT_EQ(favourites.children.size(), 1u);
    const std::string file = TempDir::readFile(Favourites::path());
    EXPECT_NE(file.find("\"two\""), std::string::npos);
    EXPECT_EQ(file.find("one"), std::string::npos);
    EXPECT_NE(ListPages::pageText(ListPages::Favourites).find(">two</a>"), std::string::npos);
    EXPECT_EQ(ListPages::pageText(ListPages::Favourites).find(">one"), std::string::npos);
}

TEST_F(FavouritesTest, ReaderNumbersItemsAndMakesCachePathsAbsolute)
{
    GameRecord container;
    container.id = 4;
    container.rootIndex = 7;
    const std::string text
        = R"({"b":[{"name":"B","url":"cache/b.swf","pic":"cache/b.jpg","catid":2}],)"
          R"("a":[{"name":"A","url":"/abs/a.swf","pic":"xcache/a.jpg","catid":"1","weburl":"w"}, 3]})";
    ASSERT_TRUE(GameListFile::read(text, container));
    ASSERT_EQ(container.children.size(), 2u);
    const GameRecord& a = container.children[0];
    const GameRecord& b = container.children[1];
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(a.id, 407);
    EXPECT_EQ(a.url, "/abs/a.swf");
    EXPECT_EQ(a.pic, "xcache/a.jpg");
    EXPECT_EQ(a.weburl, "w");
    EXPECT_EQ(a.contentid, 1);
    EXPECT_EQ(b.id, 408);
    EXPECT_EQ(b.url, dir.path() + "cache/b.swf");
    EXPECT_EQ(b.pic, dir.path() + "cache/b.jpg");
    EXPECT_EQ(b.weburl, "//") << "no key, the initial value stays";
    EXPECT_EQ(container.rootIndex, 9);
    EXPECT_FALSE(GameListFile::read("[1,2]", container));
}

class ListPagesTest : public CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        FileOps::makeSurePathExists(dir.file("html/"));
    }
    GameRecord& downloaded = RecordTrees::instance().downloadedGames;
};

TEST_F(ListPagesTest, ItemsNewestFirstRightAfterTheList)
{
    TempDir::writeFile(ListPages::templatePath(), TempDir::readFile(PELO_CATALOGUE_DATA "klist.html"));
    downloaded.AppendChild(game(1, "A"));
    downloaded.AppendChild(game(0, "本地小游戏 (3)", "localgame"));
    downloaded.AppendChild(game(2, "B"));
    downloaded.AppendChild(game(3, "C"));
    const std::string page = ListPages::BuildListPage(ListPages::Downloads);
    EXPECT_EQ(page, ListPages::pageText(ListPages::Downloads));
    const size_t ul = page.find("<ul>");
    ASSERT_NE(ul, std::string::npos);
    EXPECT_EQ(page.compare(ul + 4, 17, "<li class=\"nomal\""), 0);
    const size_t c = page.find(">C</a>"), b = page.find(">B</a>"), a = page.find(">A</a>");
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(c, b);
    EXPECT_LT(b, a);
    EXPECT_EQ(page.find("本地小游戏"), std::string::npos);
    EXPECT_NE(page.find("href=\"show.php?deldownid=3&value=pc\""), std::string::npos);
    EXPECT_NE(page.find("/show.php?contentid=3&amp;value=pc\""), std::string::npos);
}

TEST_F(ListPagesTest, ExactItemText)
{
    const std::string item = ListPages::item(7, "Name", "p.jpg", "http://h/show.php?contentid=7&value=pc", "delfavid");
    EXPECT_EQ(item,
              "<li class=\"nomal\" onmouseover=\"ddd('7', 'show');this.className='current'\" onmouseout=\"ddd('7', "
              "'hide');this.className='nomal'\"> <a href=\"http://h/show.php?contentid=7&amp;value=pc\" "
              "target=\"_blank\">\t<img src=\"p.jpg\" alt=\"Name\" height=\"75\" width=\"100\" /></a><br><a "
              "href=\"http://h/show.php?contentid=7&amp;value=pc\" title=\"Name\" target=\"_blank\" >Name</a> <div  "
              "style=\"display:none;float:left; width:100px; margin-left:5px;margin-top:-45px;line-height:22px; "
              "background:\" id=\"7\" > <div style=\"background:#8FC60C; width:45px;  float:left\"><a "
              "target=\"_blank\" href=\"show.php?delfavid=7&value=pc\" style=\" font-size:12px; "
              "font-weight:bold\">删除</a>\t</div>\t</div>  </li>");
}

TEST_F(ListPagesTest, NamesAreEscapedAndCutOnCharacterBoundaries)
{
    const std::string script = "<script>alert('x')</script>";
    const std::string item = ListPages::item(1, script, "\" onerror=\"x", "l", "k");
    EXPECT_EQ(item.find("<script>"), std::string::npos);
    EXPECT_EQ(item.find("\" onerror"), std::string::npos);
    EXPECT_NE(item.find("title=\"&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;\""), std::string::npos);

    const struct
    {
        std::string text;
        std::string cut;
    } cases[] = {
        { "abcdefghijklmnopqrst", "abcdefghijklmnop" },
        { "a中文游戏大全集合八个", "a中文游戏大全集" }, // the 16th byte would start a character
        { "中文游戏大全集合八个", "中文游戏大全集合" },
        { "short", "short" },
        { "abcdefghijklmno\x81\x30\x81\x30", "abcdefghijklmno" }, // four-byte form
    };
    for (const auto& c : cases)
        EXPECT_EQ(Gbk::cutBytes(c.text, 16), c.cut) << c.text;

    const std::string longName = "一二三四五六七八九十";
    const std::string page = ListPages::item(1, longName, "", "l", "k");
    EXPECT_NE(page.find("title=\"" + longName + "\""), std::string::npos);
    EXPECT_NE(page.find(">一二三四五六七八</a>"), std::string::npos);
}

TEST_F(ListPagesTest, TemplateEdgeCases)
{
    // Only group records: the template unchanged.
    TempDir::writeFile(ListPages::templatePath(), "<p><ul></ul></p>");
    RecordTrees::instance().favourites.AppendChild(game(0, "x", "localgame"));
    EXPECT_EQ(ListPages::BuildListPage(ListPages::Favourites), "<p><ul></ul></p>");

    // No list in the template: at position 3. No template at all: the items alone.
    downloaded.AppendChild(game(9, "G"));
    TempDir::writeFile(ListPages::templatePath(), "<p>text</p>");
    const std::string page = ListPages::BuildListPage(ListPages::Downloads);
    EXPECT_EQ(page.substr(0, 3), "<p>");
    EXPECT_EQ(page.compare(3, 17, "<li class=\"nomal\""), 0);
    FileOps::remove(ListPages::templatePath());
    const std::string bare = ListPages::BuildListPage(ListPages::Downloads);
    EXPECT_EQ(bare.compare(0, 17, "<li class=\"nomal\""), 0);
    EXPECT_EQ(bare.substr(bare.size() - 5), "</li>");
}
