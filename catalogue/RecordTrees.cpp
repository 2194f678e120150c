#include "catalogue/RecordTrees.h"

void DownloadList::clear()
{
    pending.clear();
    list.reset();
    finished.reset();
}

RecordTrees& RecordTrees::instance()
{
    static RecordTrees trees;
    return trees;
}

void RecordTrees::reset()
{
    downloads.clear();
    for (GameRecord* tree : { &catalogue, &community, &localGames, &localPanelList, &downloadedGames, &favourites,
                              &historyPages, &smartPanel })
        tree->reset();
    catalogueLoaded = false;
}
