#include "catalogue/SmartPanel.h"

#include "catalogue/CatalogueHost.h"
#include "catalogue/LocalGameRows.h"
#include "catalogue/RecordTrees.h"
#include "core/Addresses.h"
#include "core/Config.h"

namespace {

void addFixed(GameRecord& tree, int number, const char* name, int image, int highlighted, const std::string& url)
{
    GameRecord entry;
    entry.id = entry.contentid = number;
    entry.name = name;
    entry.urltype = SmartPanel::FixedKind;
    entry.weburl.clear();
    entry.pic = std::to_string(image) + ":" + std::to_string(highlighted);
    entry.url = url;
    tree.children.push_back(std::move(entry));
}

} // namespace

void SmartPanel::BuildSmartPanel()
{
    GameRecord& tree = RecordTrees::instance().smartPanel;
    const Addresses& addresses = Addresses::instance();
    tree.children.clear();
    int next = 10;
    if (!Config::instance().splitGamelistFirst())
        addFixed(tree, next++, "游戏库", 382, 383, addresses.communityPage);
    addFixed(tree, next++, "社区", 344, 348, addresses.communityPage);
    addFixed(tree, next++, "聊天", 343, 349, addresses.activityPage);
    addFixed(tree, next++, "游戏信息", 346, 350, addresses.compositeList);
    LocalGameRows::loadShortcuts(tree);
    if (CatalogueHost* host = CatalogueHost::instance())
        host->showInSmartPanel(&tree);
}
