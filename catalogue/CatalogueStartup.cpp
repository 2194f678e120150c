#include "catalogue/CatalogueStartup.h"

#include "catalogue/CatalogueHost.h"
#include "catalogue/CategoryFile.h"
#include "catalogue/Favourites.h"
#include "catalogue/GameInfo.h"
#include "catalogue/LocalGames.h"
#include "catalogue/RecordTrees.h"
#include "catalogue/SmartPanel.h"
#include "core/Addresses.h"
#include "net/RequestPool.h"
#include "store/CStore.h"

namespace CatalogueStartup {

void load()
{
    RecordTrees& trees = RecordTrees::instance();
    trees.catalogue.id = CatalogueId;
    trees.community.id = CommunityId;
    trees.localGames.id = LocalGamesId;

    CStore::instance().OpenStartupTables(); // a table already open is kept
    CategoryFile::LoadCategoryFile(false);
    Favourites::LoadFavourites();
    LocalGames::ImportLocalGames({});
    LocalGames::BuildLocalGameGroups();
    SmartPanel::BuildSmartPanel();
}

void registerHandlers(RequestPool& pool)
{
    pool.RegisterHandler(RequestKey::CategoryTree, CategoryFile::OnCategoryFileFetched);
    pool.RegisterHandler(RequestKey::AutoDownloads, LocalGames::OnDownloadList);
    pool.RegisterHandler(RequestKey::GameInfo, GameInfo::OnGameInfo);
}

void onFirstOnline()
{
    CategoryFile::LoadCategoryFile(true);
    RequestPool::instance().Post(RequestKey::AutoDownloads, {}, Addresses::instance().autoDownloads);
    if (CatalogueHost* host = CatalogueHost::instance())
        host->refillCatalogueTree();
}

void onTimerTick()
{
    LocalGames::OnDownloadDone();
}

} // namespace CatalogueStartup
