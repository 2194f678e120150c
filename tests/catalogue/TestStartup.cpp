#include "LoopbackPortal.h"
#include "StoreFixture.h"
#include "catalogue/CatalogueStartup.h"
#include "catalogue/CategoryFile.h"
#include "catalogue/LocalGames.h"
#include "net/RequestPool.h"

#include <cstdlib>

class StartupTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        setenv("PELO_PORTAL_HOST", portal.base().c_str(), 1);
        setenv("PELO_ASSETS_HOST", (portal.base() + "/assets").c_str(), 1);
        Addresses::reload();
    }
    LoopbackPortal portal;
};

TEST_F(StartupTest, LocalDataFirstThenTheFreshCatalogueOnceOnline)
{
    RecordTrees& trees = RecordTrees::instance();
    TempDir::writeFile(LocalGames::defaultImportPath(),
                       R"({"localgame":[{"id":0,"name":"L","url":"cache/l.swf","catid":4,"pic":""}]})");
    CatalogueStartup::load();
    EXPECT_FALSE(trees.catalogueLoaded) << "neither copy of the category file exists";
    EXPECT_FALSE(FileOps::exists(LocalGames::defaultImportPath()));
    EXPECT_EQ(rowCount(), 1);
    ASSERT_EQ(trees.localGames.children.size(), 19u);
    EXPECT_EQ(trees.localGames.children[0].id, CatalogueStartup::LocalGamesId * 100 + 1) << "after the import";
    EXPECT_EQ(trees.smartPanel.children.size(), 3u);
    ASSERT_EQ(trees.catalogue.children.size(), 1u) << "the local header";

    portal.setCategoryFile(R"({"1":{"动作":[{"b":"G","c":"g.swf","d":8}]},"2":{"游友友":"http://friends"}})");
    portal.setDownloadList("1\\8");
    portal.addGame(8, R"({"name":"G","url":"g.swf","images":"g.jpg","contentid":8})");
    RequestPool& pool = RequestPool::instance();
    CatalogueStartup::registerHandlers(pool);
    Config::instance().online = true;
    const int refillsBefore = host.refills;
    CatalogueStartup::onFirstOnline();
    EXPECT_EQ(host.refills, refillsBefore + 1);

    ASSERT_TRUE(waitFor([&] {
        pool.Dispatch();
        return trees.catalogueLoaded && trees.downloads.list.children.size() == 1;
    }));
    EXPECT_EQ(host.refills, refillsBefore + 2) << "the fresh catalogue was shown";
    ASSERT_EQ(trees.catalogue.children.size(), 2u);
    EXPECT_EQ(trees.catalogue.children[1].name, "动作");
    EXPECT_EQ(trees.catalogue.children[1].id, CatalogueStartup::CatalogueId * 100 + 1);
    ASSERT_EQ(trees.community.children.size(), 1u);
    EXPECT_EQ(trees.community.children[0].id, CatalogueStartup::CommunityId * 100);
    EXPECT_TRUE(FileOps::exists(CategoryFile::backupPath()));
    EXPECT_FALSE(FileOps::exists(CategoryFile::currentPath()));

    // The sweep on the timer turns the finished download into a local game.
    ASSERT_TRUE(waitFor([&] {
        CatalogueStartup::onTimerTick();
        return trees.downloads.pending.empty();
    }));
    EXPECT_EQ(rowCount(), 2);
    GameRecord local;
    EXPECT_TRUE(trees.localGames.FindByContentid(8, local));
}
