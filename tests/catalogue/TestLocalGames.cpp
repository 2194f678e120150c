#include "StoreFixture.h"
#include "catalogue/LocalGames.h"
#include "catalogue/SmartPanel.h"
#include "store/CSmartPanelTable.h"

namespace {

std::vector<std::string> names(const GameRecord& tree, size_t from = 0)
{
    std::vector<std::string> out;
    for (size_t i = from; i < tree.children.size(); ++i)
        out.push_back(tree.children[i].name);
    return out;
}

} // namespace

class LocalGamesTest : public StoreTest
{
protected:
    GameRecord& local = RecordTrees::instance().localGames;
    GameRecord& catalogue = RecordTrees::instance().catalogue;
};

TEST_F(LocalGamesTest, GroupsWithCountsThenGamesNewestFirst)
{
    local.id = 5;
    catalogue.id = 1;
    insertRow(1, "old action", 1, "2024-01-01 10:00:00");
    insertRow(2, "new action", 1, "2024-03-01 10:00:00");
    insertRow(3, "puzzle", 3, "2024-02-01 10:00:00");
    insertRow(4, "unknown kind", -1, "2024-01-15 10:00:00");

    LocalGames::BuildLocalGameGroups();
    ASSERT_EQ(local.children.size(), 1u + 17u + 4u);
    const GameRecord& header = local.children[0];
    EXPECT_EQ(header.name, "本地小游戏 (4)");
    EXPECT_EQ(header.id, 500);
    EXPECT_EQ(header.contentid, 500);
    EXPECT_EQ(header.url, "localgame");
    EXPECT_EQ(header.urltype, 7);
    EXPECT_EQ(local.children[1].name, "综合类 (0)");
    EXPECT_EQ(local.children[2].name, "动作类 (2)");
    EXPECT_EQ(local.children[2].type, "动作");
    EXPECT_EQ(local.children[2].id, 502);
    EXPECT_EQ(local.children[4].name, "益智类 (1)");
    EXPECT_EQ(local.children[17].name, "策略类 (0)");
    EXPECT_EQ(names(local, 18), (std::vector<std::string>{ "new action", "puzzle", "unknown kind", "old action" }));
    EXPECT_EQ(local.rootIndex, 18);
    ASSERT_EQ(catalogue.children.size(), 1u);
    EXPECT_EQ(catalogue.children[0].name, "本地小游戏 (4)");
    EXPECT_EQ(host.refills, 1);

    // A rebuild replaces the catalogue's header instead of adding a second one.
    catalogue.AppendChild(game(101, "category"));
    insertRow(6, "newest", 2, "2024-04-01 10:00:00");
    LocalGames::BuildLocalGameGroups();
    ASSERT_EQ(catalogue.children.size(), 2u);
    EXPECT_EQ(catalogue.children[0].name, "本地小游戏 (5)");
    EXPECT_EQ(catalogue.children[0].id, 518);
    EXPECT_EQ(local.children[18].name, "newest");
}

TEST_F(LocalGamesTest, EmptyTableStillGivesAllGroups)
{
    LocalGames::BuildLocalGameGroups();
    ASSERT_EQ(local.children.size(), 18u);
    EXPECT_EQ(local.children[0].name, "本地小游戏 (0)");
    EXPECT_EQ(local.children[15].name, "双人小游戏类 (0)");
}

TEST_F(LocalGamesTest, OneCategoryIntoTheGamePanel)
{
    insertRow(1, "a1", 1, "2024-01-01 10:00:00");
    insertRow(2, "b3", 3, "2024-01-02 10:00:00");
    insertRow(3, "a2", 1, "2024-01-03 10:00:00");
    GameRecord& list = RecordTrees::instance().localPanelList;
    list.AppendChild(game(99, "stale"));

    LocalGames::ShowLocalCategory("动作");
    EXPECT_EQ(names(list), (std::vector<std::string>{ "a2", "a1" }));
    ASSERT_EQ(host.gamePanelSources.size(), 1u);
    EXPECT_EQ(host.gamePanelSources[0], &list);

    LocalGames::ShowLocalCategory("no such category");
    EXPECT_EQ(names(list), (std::vector<std::string>{ "a2", "b3", "a1" }));
    LocalGames::ShowLocalCategory("综合");
    EXPECT_TRUE(list.children.empty());
}

TEST_F(LocalGamesTest, ImportOnceThenTheFileIsGone)
{
    local.id = 2;
    const std::string file = LocalGames::defaultImportPath();
    TempDir::writeFile(file,
                       R"({"localgame":[)"
                       R"({"id":0,"name":"A","url":"cache/games/a.swf","weburl":"w","catid":31,"pic":"cache/a.jpg"},)"
                       R"({"id":1,"name":"group","url":"localgame","catid":0,"pic":""},)"
                       R"({"id":2,"name":"B","url":"/opt/b.swf","catid":32,"pic":"b.jpg"}]})");
    LocalGames::ImportLocalGames("");
    EXPECT_FALSE(FileOps::exists(file));
    ASSERT_EQ(local.children.size(), 3u);
    EXPECT_EQ(local.children[0].url, dir.path() + "cache/games/a.swf");
    EXPECT_EQ(local.children[0].pic, dir.path() + "cache/a.jpg");
    EXPECT_EQ(local.children[0].id, 200);
    EXPECT_EQ(rowCount(), 2) << "the group record is not stored";
    EXPECT_EQ(rowCount("where urltype = '-1'"), 2);

    // Not JSON: nothing imported, the file still deleted. A named file that is missing falls
    // back to the default, which is missing too: nothing happens.
    const std::string other = dir.file("other.json");
    TempDir::writeFile(other, "garbage");
    LocalGames::ImportLocalGames(other);
    EXPECT_FALSE(FileOps::exists(other));
    EXPECT_EQ(rowCount(), 2);
    LocalGames::ImportLocalGames(dir.file("missing.json"));
    EXPECT_EQ(rowCount(), 2);
}

TEST_F(LocalGamesTest, DeleteRemovesFilesRowAndEntryOnce)
{
    const std::string swf = dir.file("9.swf"), jpg = dir.file("9.jpg");
    TempDir::writeFile(swf, "swf");
    TempDir::writeFile(jpg, "jpg");
    insertRow(9, "nine", 1, "2024-01-01 10:00:00", swf);
    insertRow(10, "ten", 1, "2024-01-01 10:00:00");
    local.id = 0;
    LocalGames::BuildLocalGameGroups();
    // A group record whose number equals the content number must survive.
    local.children[9].contentid = 9;
    for (GameRecord& r : local.children)
        if (r.name == "nine")
            r.pic = jpg;

    EXPECT_TRUE(LocalGames::DeleteLocalGame(9));
    EXPECT_FALSE(FileOps::exists(swf));
    EXPECT_FALSE(FileOps::exists(jpg));
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(local.children.size(), 18u + 1u);
    EXPECT_EQ(local.children[9].contentid, 9);
    ASSERT_EQ(host.gamePanelSources.size(), 1u);
    EXPECT_EQ(host.gamePanelSources[0], &local);
    ASSERT_EQ(host.changed.size(), 1u);
    EXPECT_TRUE(host.changed[0].name.empty());

    host.panelActive = false;
    EXPECT_TRUE(LocalGames::DeleteLocalGame(9));
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(local.children.size(), 19u);
    EXPECT_EQ(host.gamePanelSources.size(), 1u);
}

TEST_F(LocalGamesTest, SmartPanelFixedEntriesThenShortcuts)
{
    CSmartPanelTable& shortcuts = *CStore::instance().Find<CSmartPanelTable>("SmartPanel");
    const std::string program = dir.file("tool.sh");
    TempDir::writeFile(program, "#!/bin/sh\n");
    ASSERT_TRUE(shortcuts.AddShortcut(program));

    const struct
    {
        bool first;
        std::vector<std::string> names;
    } cases[] = {
        { true, { "社区", "聊天", "游戏信息" } },
        { false, { "游戏库", "社区", "聊天", "游戏信息" } },
    };
    for (const auto& c : cases) {
        Config::instance().setSplitGamelist(c.first, true);
        SmartPanel::BuildSmartPanel();
        const GameRecord& tree = RecordTrees::instance().smartPanel;
        ASSERT_EQ(tree.children.size(), c.names.size() + 1);
        for (size_t i = 0; i < c.names.size(); ++i) {
            const GameRecord& entry = tree.children[i];
            EXPECT_EQ(entry.name, c.names[i]);
            EXPECT_EQ(entry.id, static_cast<int>(10 + i));
            EXPECT_EQ(entry.contentid, entry.id);
            EXPECT_EQ(entry.urltype, 12);
            EXPECT_EQ(entry.weburl, "");
        }
        EXPECT_EQ(tree.children.back().url, program);
        EXPECT_EQ(tree.children.back().urltype, 14);
        EXPECT_EQ(host.smartPanelSources.back(), &tree);
    }
    const GameRecord& tree = RecordTrees::instance().smartPanel;
    EXPECT_EQ(tree.children[0].pic, "382:383");
    EXPECT_EQ(tree.children[0].url, Addresses::instance().communityPage);
    EXPECT_EQ(tree.children[1].pic, "344:348");
    EXPECT_EQ(tree.children[2].pic, "343:349");
    EXPECT_EQ(tree.children[2].url, Addresses::instance().activityPage);
    EXPECT_EQ(tree.children[3].pic, "346:350");
    EXPECT_EQ(tree.children[3].url, Addresses::instance().compositeList);
}
