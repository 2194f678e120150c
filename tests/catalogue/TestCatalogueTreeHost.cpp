#include "catalogue/RecordTrees.h"
#include "catalogue/gui/CatalogueTreeHost.h"
#include "catalogue/gui/QTreeWidgetSink.h"
#include "platform/Gbk.h"

#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

GameRecord rec(int id, const std::string& name)
{
    GameRecord r;
    r.id = id;
    r.name = name;
    return r;
}

} // namespace

TEST(CatalogueTreeHost, FillsTheThreeTreesFromTheRecordTrees)
{
    RecordTrees& trees = RecordTrees::instance();
    trees.reset();
    QWidget window;
    QList<QIcon> images;
    for (const Qt::GlobalColor colour : { Qt::red, Qt::green, Qt::blue }) {
        QPixmap pixmap(13, 13);
        pixmap.fill(colour);
        images.append(QIcon(pixmap));
    }
    {
        CatalogueTreeHost host(&window, images);
        ASSERT_EQ(CatalogueHost::instance(), &host);
        EXPECT_EQ(window.findChild<QTreeWidget*>(QStringLiteral("1004")), host.gamesTree());

        GameRecord category = rec(100, "动作");
        category.AppendChild(rec(10000, "游戏"));
        trees.catalogue.AppendChild(category);
        trees.community.AppendChild(rec(200, "社区游戏"));
        trees.localGames.AppendChild(rec(300, "本地小游戏 (0)"));

        host.refillCatalogueTree();
        ASSERT_EQ(host.gamesTree()->topLevelItemCount(), 1);
        EXPECT_EQ(host.gamesTree()->topLevelItem(0)->text(0), Gbk::toQString("正在加载..."));

        trees.catalogueLoaded = true;
        host.refillCatalogueTree();
        host.refillCatalogueTree(); // a refill replaces, never adds
        ASSERT_EQ(host.gamesTree()->topLevelItemCount(), 1);
        QTreeWidgetItem* item = host.gamesTree()->topLevelItem(0);
        EXPECT_EQ(item->text(0), Gbk::toQString("动作"));
        EXPECT_EQ(item->data(0, Qt::UserRole).toInt(), 100);
        EXPECT_EQ(item->data(0, QTreeWidgetSink::ImageRole).toInt(), 0);
        ASSERT_EQ(item->childCount(), 1);
        EXPECT_EQ(item->child(0)->data(0, Qt::UserRole).toInt(), 10000);
        EXPECT_EQ(item->child(0)->data(0, QTreeWidgetSink::ImageRole).toInt(), 1);
        EXPECT_FALSE(item->child(0)->icon(0).isNull());
        // "社区游戏" is one of the containers whose children go straight under the parent: it
        // has none, so nothing shows.
        EXPECT_EQ(host.communityTree()->topLevelItemCount(), 0);
        ASSERT_EQ(host.localTree()->topLevelItemCount(), 1);
        EXPECT_EQ(host.localTree()->topLevelItem(0)->data(0, QTreeWidgetSink::ImageRole).toInt(), 2);

        bool asked = false;
        EXPECT_FALSE(host.gamePanelActive());
        host.isGamePanelActive = [&] { return asked = true; };
        EXPECT_TRUE(host.gamePanelActive());
        EXPECT_TRUE(asked);
    }
    EXPECT_EQ(CatalogueHost::instance(), nullptr);
    trees.reset();
}
