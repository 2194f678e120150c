#include "catalogue/GameRecord.h"
#include "store/CLocalGameTable.h"
#include "store/CSmartPanelTable.h"
#include "store/CUserInfoTable.h"
#include "store/CWebHistroyTable.h"
#include "store/CipherVfs.h"
#include "tests/store/SqliteFile.h"
#include "tests/store/StoreFixture.h"

using StoreTables = StoreFixture;

TEST_F(StoreTables, StartUpCreatesAnEncipheredFileWithTheFiveTables)
{
    EXPECT_NE(store->Find<CWebHistroyTable>("webhistroy"), nullptr);
    EXPECT_NE(store->Find<CUserInfoTable>("UserInfo"), nullptr);
    EXPECT_NE(store->Find<CSmartPanelTable>("SmartPanel"), nullptr);
    CTableBase* local = store->FindTable("LocalGames");
    CTableBase* pc = store->FindTable("PcGame");
    ASSERT_TRUE(local && pc);
    EXPECT_EQ(typeid(*local), typeid(CLocalGameTable));
    EXPECT_EQ(typeid(*pc), typeid(CLocalGameTable));
    EXPECT_EQ(store->FindTable("LocalApp"), nullptr);
    EXPECT_FALSE(store->OpenTable("LocalApp"));

    // The run-time class check: the name is there, the class is not the one asked for.
    EXPECT_EQ(store->Find<CSmartPanelTable>("LocalGames"), nullptr);
    EXPECT_EQ(store->Find<CUserInfoTable>("webhistroy"), nullptr);

    // A registered name keeps its object.
    CTableBase* before = store->FindTable("UserInfo");
    EXPECT_TRUE(store->OpenTable("UserInfo"));
    EXPECT_EQ(store->FindTable("UserInfo"), before);

    store.reset();
    EXPECT_EQ(TempDir::readFile(dir.file("resdata.db")).find("SQLite format 3"), std::string::npos);
    SqliteFile db(dir.file("resdata.db"), CipherVfs::name());
    EXPECT_EQ(db.scalar("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type='table' "
                        "ORDER BY name)"),
              "LocalGames,PcGame,SmartPanel,UserInfo,webhistroy");
}

TEST_F(StoreTables, BuildQueryText)
{
    CTableBase& t = table<CLocalGameTable>("LocalGames");
    t.BuildQuery("", "", "", "");
    EXPECT_EQ(t.currentQuery(), "select * from  LocalGames ");
    t.BuildQuery("timer ,count", "ASC", "url", "");
    EXPECT_EQ(t.currentQuery(), "select * from  LocalGames order by timer ,count ASC");
    t.BuildQuery("count", "", "urltype", "3");
    EXPECT_EQ(t.currentQuery(), "select * from  LocalGames where urltype = '3' ");
    t.BuildQuery("timer", "DESC", "url", "it's");
    EXPECT_EQ(t.currentQuery(), "select * from  LocalGames where url = 'it''s' order by timer DESC");
}

TEST_F(StoreTables, RowCursorAndGetField)
{
    auto& t = table<CLocalGameTable>("LocalGames");
    GameRecord game;
    game.url = "games/one.swf";
    game.name = "一个游戏";
    ASSERT_TRUE(t.RecordVisit(game));

    t.BuildQuery("", "", "", "");
    ASSERT_TRUE(t.Query());
    EXPECT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.columnCount(), 10);
    // One row: the field is the row's value, not the column name.
    EXPECT_EQ(t.GetField(1), "一个游戏");
    EXPECT_EQ(t.GetField(2), "games/one.swf");
    EXPECT_EQ(t.GetField(10), "");
    EXPECT_EQ(t.GetField(-1), "");
    EXPECT_TRUE(t.NextRow());
    EXPECT_EQ(t.GetField(2), "games/one.swf");
    EXPECT_FALSE(t.NextRow()); // the end frees the result
    EXPECT_TRUE(t.released());
    EXPECT_EQ(t.GetField(2), "");

    // No rows: false, nothing held, the cursor stays shut.
    t.BuildQuery("", "", "url", "missing");
    EXPECT_FALSE(t.Query());
    EXPECT_TRUE(t.released());
    EXPECT_FALSE(t.NextRow());
}

TEST_F(StoreTables, ExecuteAndRunQueryReportFailures)
{
    CTableBase& t = *store->FindTable("PcGame");
    EXPECT_TRUE(store->Execute(t, "insert into PcGame(url) values('a')"));
    EXPECT_FALSE(store->Execute(t, "insert into PcGame(url) values('a')")); // primary key
    EXPECT_FALSE(store->Execute(t, "this is not sql"));
    EXPECT_TRUE(store->RunQuery(t, "select url from PcGame"));
    EXPECT_FALSE(store->RunQuery(t, "select nothing from nowhere"));
    EXPECT_TRUE(t.released());
}

TEST_F(StoreTables, QuotesInValuesAreStoredIntact)
{
    auto& history = table<CWebHistroyTable>("webhistroy");
    const std::string title = "Tom's \"best\" game'); drop table webhistroy; --";
    ASSERT_TRUE(history.AddPageVisit("http://portal/it's.html", title));
    ASSERT_TRUE(history.AddPageVisit("http://portal/it's.html", title)); // the update path too
    history.BuildQuery("", "", "url", "http://portal/it's.html");
    ASSERT_TRUE(history.Query());
    EXPECT_EQ(history.GetField(1), title);
    EXPECT_EQ(history.GetField(8), "2");

    auto& users = table<CUserInfoTable>("UserInfo");
    EXPECT_TRUE(users.SaveLogon("o'brien", "tok'en"));
    std::string name, token;
    ASSERT_TRUE(users.LastLogon(name, token));
    EXPECT_EQ(name, "o'brien");
    EXPECT_EQ(token, "tok'en");
    EXPECT_TRUE(users.DeleteAccount("o'brien"));
    EXPECT_FALSE(users.LastLogon(name, token));
}

TEST_F(StoreTables, RowsPersistAndADeletedFileStartsEmpty)
{
    GameRecord game;
    game.url = "games/kept.swf";
    ASSERT_TRUE(table<CLocalGameTable>("LocalGames").RecordVisit(game));
    reopen();
    auto& local = table<CLocalGameTable>("LocalGames");
    EXPECT_TRUE(local.QueryByType(-1));
    EXPECT_EQ(local.GetField(2), "games/kept.swf");

    store.reset();
    ASSERT_TRUE(FileOps::remove(dir.file("resdata.db")));
    reopen();
    EXPECT_FALSE(table<CLocalGameTable>("LocalGames").QueryByType(-1));
}

TEST(StoreOpen, AFileThatCannotBeOpenedFailsEveryStatement)
{
    TempDir dir;
    CStore store(dir.file("no/such/folder/resdata.db"));
    EXPECT_TRUE(store.OpenTable("LocalGames"));
    CTableBase* t = store.FindTable("LocalGames");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->opened());
    EXPECT_FALSE(store.Execute(*t, "select 1"));
    EXPECT_FALSE(store.RunQuery(*t, "select 1"));
    GameRecord game;
    game.url = "x";
    EXPECT_FALSE(static_cast<CLocalGameTable*>(t)->RecordVisit(game));
}
