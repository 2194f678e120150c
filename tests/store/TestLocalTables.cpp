#include "catalogue/GameRecord.h"
#include "store/CLocalGameTable.h"
#include "store/CSmartPanelTable.h"
#include "tests/store/StoreFixture.h"

using LocalTables = StoreFixture;

TEST_F(LocalTables, LoadRowsReadsUntilTheFirstNullAndMapsKinds)
{
    auto& local = table<CLocalGameTable>("LocalGames");
    store->Execute(local, "insert into LocalGames(i_index, url, timer) values(42, 'u1', '2020-01-02 00:00:00')");
    store->Execute(local,
                   "insert into LocalGames values(7,'second','u2','w','p','9','3','14','5','2020-01-01 "
                   "00:00:00')");
    store->Execute(local, "insert into LocalGames values(8,'third','u3','w','p','9','3','4','5','2020-01-00')");
    ASSERT_TRUE(local.QueryByType(-1));
    GameRecord list;
    ASSERT_TRUE(LoadRows(list, local, 0));
    ASSERT_EQ(list.children.size(), 3u);

    // A null name: only the id was read, the rest keeps the initial values.
    const GameRecord& first = list.children[0];
    EXPECT_EQ(first.id, 42);
    EXPECT_EQ(first.url, "");
    EXPECT_EQ(first.weburl, "//");
    EXPECT_EQ(first.contentid, -1);
    EXPECT_EQ(first.type, "综合");
    EXPECT_EQ(first.urltype, 1);

    EXPECT_EQ(list.children[1].urltype, 14); // shortcuts keep their kind
    EXPECT_EQ(list.children[1].type, "双人小游戏");
    EXPECT_EQ(list.children[1].count, 5);
    EXPECT_EQ(list.children[2].type, "休闲");
    EXPECT_EQ(list.children[2].urltype, 1);

    GameRecord limited;
    ASSERT_TRUE(LoadRows(limited, local, 2));
    EXPECT_EQ(limited.children.size(), 2u);

    local.BuildQuery("", "", "url", "none");
    local.Query();
    EXPECT_FALSE(LoadRows(limited, local, 0));
}

TEST_F(LocalTables, LocalGameCategories)
{
    auto& local = table<CLocalGameTable>("LocalGames");
    GameRecord known;
    known.url = "cache/games/flash/1.swf";
    known.type = "射击";
    GameRecord unknown;
    unknown.url = "cache/games/flash/2.swf";
    unknown.type = "没有的类";
    ASSERT_TRUE(local.AddLocalGame(known));
    ASSERT_TRUE(local.AddLocalGame(unknown));

    ASSERT_TRUE(local.QueryByType(5));
    EXPECT_EQ(local.rowCount(), 1);
    EXPECT_EQ(local.GetField(2), known.url);
    ASSERT_TRUE(local.QueryByType(-1));
    EXPECT_EQ(local.rowCount(), 2);
    ASSERT_TRUE(local.QueryByType(-1 + 0) && local.rowCount() == 2);

    local.BuildQuery("", "", "url", unknown.url);
    ASSERT_TRUE(local.Query());
    EXPECT_EQ(local.GetField(7), "-1");
    GameRecord list;
    ASSERT_TRUE(LoadRows(list, local, 0));
    EXPECT_EQ(list.children[0].type, "");
    EXPECT_EQ(list.children[0].urltype, 1);
}

TEST_F(LocalTables, SortedQueries)
{
    auto& local = table<CLocalGameTable>("LocalGames");
    store->Execute(local, "insert into LocalGames values(1,'a','u1','w','p','1','0','0','5','2020-01-03')");
    store->Execute(local, "insert into LocalGames values(2,'b','u2','w','p','2','0','0','9','2020-01-01')");
    store->Execute(local, "insert into LocalGames values(3,'c','u3','w','p','3','0','0','1','2020-01-02')");
    ASSERT_TRUE(local.SortedQuery(1));
    EXPECT_EQ(local.GetField(1), "b");
    ASSERT_TRUE(local.SortedQuery(2));
    EXPECT_EQ(local.GetField(1), "a");
    ASSERT_TRUE(local.SortedQuery(0)); // the current query again
    EXPECT_EQ(local.GetField(1), "a");

    auto& panel = table<CSmartPanelTable>("SmartPanel");
    store->Execute(panel, "insert into SmartPanel values(2,'x','p1','w','p','100','0','14','1','t')");
    store->Execute(panel, "insert into SmartPanel values(1,'y','p2','w','p','105','0','14','1','t')");
    ASSERT_TRUE(panel.SortedQuery(1));
    EXPECT_EQ(panel.GetField(1), "y");
    ASSERT_TRUE(panel.SortedQuery(2));
    EXPECT_EQ(panel.GetField(1), "y");
}

TEST_F(LocalTables, ShortcutNumbers)
{
    auto& panel = table<CSmartPanelTable>("SmartPanel");
    TempDir::writeFile(dir.file("a.sh"), "#!/bin/sh\n");
    TempDir::writeFile(dir.file("b.txt"), "text\n");
    EXPECT_EQ(panel.NewShortcutNumber(""), 0);
    EXPECT_EQ(panel.NewShortcutNumber(dir.file("missing")), 0);
    EXPECT_EQ(panel.NewShortcutNumber(dir.file("a.sh")), 100);

    ASSERT_TRUE(panel.AddShortcut(dir.file("a.sh")));
    EXPECT_EQ(panel.NewShortcutNumber(dir.file("a.sh")), 0); // known
    EXPECT_FALSE(panel.AddShortcut(dir.file("a.sh")));
    store->Execute(panel, "insert into SmartPanel values(105,'z','elsewhere','w','p','105','0','14','1','t')");
    EXPECT_EQ(panel.NewShortcutNumber(dir.file("b.txt")), 106);
    ASSERT_TRUE(panel.AddShortcut(dir.path())); // a folder
    ASSERT_TRUE(panel.SortedQuery(1));
    EXPECT_EQ(panel.rowCount(), 3);
    EXPECT_EQ(panel.GetField(5), "106");

    panel.BuildQuery("", "", "url", dir.file("a.sh"));
    ASSERT_TRUE(panel.Query());
    EXPECT_EQ(panel.GetField(0), "100");
    EXPECT_EQ(panel.GetField(1), "a.sh");
    EXPECT_FALSE(panel.GetField(3).empty()); // the type name
    EXPECT_EQ(panel.GetField(7), "14");
    EXPECT_EQ(panel.GetField(8), "1");
}

TEST_F(LocalTables, SwapShortcuts)
{
    auto& panel = table<CSmartPanelTable>("SmartPanel");
    TempDir::writeFile(dir.file("a"), "");
    TempDir::writeFile(dir.file("b"), "");
    ASSERT_TRUE(panel.AddShortcut(dir.file("a")));
    ASSERT_TRUE(panel.AddShortcut(dir.file("b")));
    ASSERT_TRUE(panel.SortedQuery(2));
    GameRecord rows;
    ASSERT_TRUE(LoadRows(rows, panel, 0));
    ASSERT_EQ(rows.children.size(), 2u);
    GameRecord a = rows.children[0];
    GameRecord b = rows.children[1];
    ASSERT_TRUE(panel.SwapShortcuts(a, b));
    EXPECT_EQ(a.id, 101);
    EXPECT_EQ(b.id, 100);
    ASSERT_TRUE(panel.SortedQuery(2));
    EXPECT_EQ(panel.GetField(2), dir.file("b"));
}
