#include "catalogue/LocalGameRows.h"

#include "catalogue/GameRecord.h"
#include "store/CSmartPanelTable.h"
#include "store/CStore.h"

namespace {

CLocalGameTable* localGames()
{
    return CStore::instance().Find<CLocalGameTable>("LocalGames");
}

} // namespace

namespace LocalGameRows {

int count(int urltype)
{
    CLocalGameTable* table = localGames();
    if (!table || !table->QueryByType(urltype))
        return 0;
    const int rows = table->rowCount();
    CStore::instance().FreeResult(*table);
    return rows;
}

bool load(GameRecord& container, int urltype)
{
    CLocalGameTable* table = localGames();
    if (!table || !table->QueryByType(urltype))
        return false;
    const bool loaded = LoadRows(container, *table, 0);
    CStore::instance().FreeResult(*table);
    return loaded;
}

bool loadShortcuts(GameRecord& container)
{
    CSmartPanelTable* table = CStore::instance().Find<CSmartPanelTable>("SmartPanel");
    if (!table || !table->SortedQuery(2))
        return false;
    const bool loaded = LoadRows(container, *table, 0);
    CStore::instance().FreeResult(*table);
    return loaded;
}

bool add(const GameRecord& record)
{
    CLocalGameTable* table = localGames();
    return table && table->AddLocalGame(record);
}

bool removeByUrl(const std::string& url)
{
    return CStore::instance().DeleteByUrl("LocalGames", url);
}

} // namespace LocalGameRows
