#pragma once

#include "catalogue/GameRecord.h"
#include "catalogue/Transfer.h"

#include <memory>
#include <vector>

// The games being fetched: the list itself, the finished container that takes completed games
// until they become local games, and the pending transfers in the order they were started.
struct DownloadList
{
    struct Pending
    {
        int32_t contentid = -1;
        std::unique_ptr<Transfer> transfer;
    };

    GameRecord list;
    GameRecord finished;
    std::vector<Pending> pending;

    void clear();
};

// The process-wide record trees, created empty while the program loads and destroyed at exit.
// User-interface thread only.
class RecordTrees
{
public:
    static RecordTrees& instance();

    GameRecord catalogue;
    GameRecord community;
    GameRecord localGames;
    GameRecord localPanelList;
    GameRecord downloadedGames;
    GameRecord favourites;
    GameRecord historyPages;
    GameRecord smartPanel;
    DownloadList downloads;

    bool catalogueLoaded = false;

    // Every tree back to a fresh container (tests, and nothing else).
    void reset();
};
