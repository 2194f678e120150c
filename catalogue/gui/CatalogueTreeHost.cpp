#include "catalogue/gui/CatalogueTreeHost.h"

#include "catalogue/RecordTrees.h"
#include "catalogue/TreeFiller.h"
#include "catalogue/gui/QTreeWidgetSink.h"
#include "platform/Gbk.h"

#include <QTreeWidget>

namespace {

QTreeWidget* makeTree(QWidget* parent, int id)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QString::number(id));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    return tree;
}

} // namespace

CatalogueTreeHost::CatalogueTreeHost(QWidget* parent, QList<QIcon> images)
    : m_games(makeTree(parent, GamesTreeId))
    , m_local(makeTree(parent, LocalTreeId))
    , m_community(makeTree(parent, CommunityTreeId))
    , m_images(std::move(images))
{
    CatalogueHost::setInstance(this);
}

CatalogueTreeHost::~CatalogueTreeHost()
{
    if (CatalogueHost::instance() == this)
        CatalogueHost::setInstance(nullptr);
}

void CatalogueTreeHost::fill(QTreeWidget* tree, const GameRecord& records)
{
    tree->clear();
    QTreeWidgetSink sink(tree, m_images);
    TreeFiller(sink).FillTreeControl(records, nullptr, false);
}

void CatalogueTreeHost::refillCatalogueTree()
{
    const RecordTrees& trees = RecordTrees::instance();
    if (trees.catalogueLoaded) {
        fill(m_games, trees.catalogue);
    } else {
        m_games->clear();
        auto* loading = new QTreeWidgetItem(m_games);
        loading->setText(0, Gbk::toQString("正在加载..."));
    }
    fill(m_community, trees.community);
    fill(m_local, trees.localGames);
}

void CatalogueTreeHost::showInGamePanel(GameRecord* list)
{
    if (onGamePanelSource)
        onGamePanelSource(list);
}

void CatalogueTreeHost::redrawGamePanel()
{
    if (onGamePanelRedraw)
        onGamePanelRedraw();
}

void CatalogueTreeHost::showInSmartPanel(GameRecord* list)
{
    if (onSmartPanelSource)
        onSmartPanelSource(list);
}

bool CatalogueTreeHost::gamePanelActive() const
{
    return isGamePanelActive && isGamePanelActive();
}

void CatalogueTreeHost::localGamesChanged(const GameRecord& record)
{
    if (onLocalGamesChanged)
        onLocalGamesChanged(record);
}
