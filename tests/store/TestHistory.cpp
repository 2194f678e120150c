#include "catalogue/GameRecord.h"
#include "catalogue/RecordTrees.h"
#include "store/CWebHistroyTable.h"
#include "tests/store/StoreFixture.h"

#include <cstdio>
#include <regex>

class History : public StoreFixture
{
protected:
    CWebHistroyTable& history() { return table<CWebHistroyTable>("webhistroy"); }

    // Rows with distinct, ordered visit times: row i is older than row i + 1.
    void fillRows(int rows)
    {
        CTableBase& t = history();
        store->Execute(t, "BEGIN");
        for (int i = 0; i < rows; ++i) {
            char time[32];
            std::snprintf(time, sizeof time, "2020-01-01 %02d:%02d:%02d", i / 3600, i / 60 % 60, i % 60);
            store->Execute(t,
                           CStore::Format("insert into webhistroy values('1','page %d','http://p/%d','//','',"
                                          "'-1','0','0','%d','%s')",
                                          i, i, i % 7 + 1, time));
        }
        store->Execute(t, "COMMIT");
    }

    int rows()
    {
        CTableBase& t = history();
        store->RunQuery(t, "select count(*) from webhistroy");
        const int n = std::atoi(t.GetField(0).c_str());
        store->FreeResult(t);
        return n;
    }

    bool has(const std::string& url)
    {
        history().BuildQuery("", "", "url", url);
        const bool found = history().Query();
        store->FreeResult(history());
        return found;
    }

    static size_t count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

TEST_F(History, SecondVisitCountsUpWithoutANewRow)
{
    GameRecord game;
    game.url = "http://assets/g.swf";
    game.name = "game";
    game.contentid = 77;
    ASSERT_TRUE(history().AddGameVisit(game));
    history().BuildQuery("", "", "url", game.url);
    ASSERT_TRUE(history().Query());
    EXPECT_EQ(history().GetField(8), "1");
    EXPECT_EQ(history().GetField(5), "77");
    const std::string first = history().GetField(9);
    EXPECT_TRUE(std::regex_match(first, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));

    ASSERT_TRUE(history().AddGameVisit(game));
    ASSERT_TRUE(history().Query());
    EXPECT_EQ(history().GetField(8), "2");
    EXPECT_GE(history().GetField(9), first);
    EXPECT_EQ(rows(), 1);

    GameRecord noUrl;
    EXPECT_FALSE(history().AddGameVisit(noUrl));
    EXPECT_EQ(rows(), 1);

    // The count column is a BIGINT: the top of the int range still counts up.
    store->Execute(history(), "update webhistroy set count='2147483647'");
    ASSERT_TRUE(history().AddGameVisit(game));
    ASSERT_TRUE(history().Query());
    EXPECT_EQ(history().GetField(8), "2147483648");
}

TEST_F(History, CapKeepsTheNewestRows)
{
    fillRows(254);
    ASSERT_TRUE(history().AddPageVisit("http://new/1", "new 1"));
    EXPECT_EQ(rows(), 255); // not full before: nothing removed
    EXPECT_TRUE(has("http://p/0"));

    ASSERT_TRUE(history().AddPageVisit("http://new/2", "new 2"));
    EXPECT_EQ(rows(), 255);
    EXPECT_FALSE(has("http://p/0")); // the oldest went
    EXPECT_TRUE(has("http://p/1"));
    EXPECT_TRUE(has("http://new/2"));

    // A visit that cannot be recorded costs no row.
    EXPECT_FALSE(history().AddPageVisit("", "no address"));
    EXPECT_EQ(rows(), 255);
    EXPECT_TRUE(has("http://p/1"));

    // A visit to the oldest address of a full table removes that address.
    ASSERT_TRUE(history().AddPageVisit("http://p/1", "again"));
    EXPECT_EQ(rows(), 254);
    EXPECT_FALSE(has("http://p/1"));
}

TEST_F(History, PageShowsThirtyPerSectionWithEscapedText)
{
    fillRows(40);
    GameRecord game;
    game.url = "http://p/x\"><script>alert(1)</script>";
    game.name = "<b>名字</b> & more";
    game.pic = "a";
    game.count = 1000; // the most visited
    history().AddGameVisit(game);

    const std::string page = history().BuildHistoryPage();
    EXPECT_EQ(page.substr(0, std::string(CWebHistroyTable::FixedPageHead).size()), CWebHistroyTable::FixedPageHead);
    EXPECT_EQ(std::string(CWebHistroyTable::FixedPageHead).size(), 1467u);
    EXPECT_EQ(count(page, "<li>"), 60u);
    EXPECT_NE(page.find("<div class=\"list left\">\t\t\t\t\t   <h5>最常访问内容</h5>\t\t\t\t\t   <ul><li><a href=\""
                        "http://p/x&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\""),
              std::string::npos);
    EXPECT_NE(page.find("<div class=\"list right\">\t\t\t\t\t   <h5>最近访问内容</h5>\t\t\t\t\t   <ul><li>"),
              std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;名字&lt;/b&gt; &amp; more"), std::string::npos);
    // Short pictures show the logo.
    EXPECT_NE(page.find("<img src=\"" + dir.path() + "html/images/logo.gif\" width=\"40\""), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 31), "</ul></div></div></boby></html>");
    EXPECT_EQ(RecordTrees::instance().historyPages.children.size(), 30u);
}

TEST_F(History, ItemText)
{
    GameRecord game;
    game.url = "http://p/1";
    game.name = "one";
    game.pic = "pics/1.png";
    history().AddGameVisit(game);
    const std::string page = history().BuildHistoryPage();
    const std::string item = "<li><a href=\"http://p/1\" target=\"_blank\"><img src=\"pics/1.png\" width=\"40\" "
                             "height=\"40\" alt=\"\" title=\"one\" /></a><p><strong><a href=\"http://p/1\" "
                             "target=\"_blank\">one</a></strong></p><p class=\"inpro\"><a href=\"http://p/1\" "
                             "target=\"_blank\"></a></p></li></ul></div>";
    EXPECT_EQ(count(page, item), 2u);
}

TEST_F(History, EmptyTableAndTemplateFile)
{
    EXPECT_EQ(history().BuildHistoryPage(), std::string(CWebHistroyTable::FixedPageHead) + "</div></boby></html>");

    ASSERT_TRUE(FileOps::makeSurePathExists(dir.file("html/")));
    TempDir::writeFile(dir.file("html/webHistroy.html"), "<html><body>");
    EXPECT_EQ(history().BuildHistoryPage(), "<html><body></div></boby></html>");
}
