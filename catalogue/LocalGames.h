#pragma once

#include <cstdint>
#include <string>

struct DownloadList;

// Local games: the groups by category, the import left by an installer, the automatic downloads
// and the sweep that turns finished downloads into local games.
class LocalGames
{
public:
    static constexpr int PauseBetweenRequestsMs = 100;

    static std::string defaultImportPath(); // program directory + "localgame.json"

    // The local games tree: a header, 17 category groups, then every stored game, newest first.
    static void BuildLocalGameGroups();
    // The local games of one category (all for an unknown name) into the game panel.
    static void ShowLocalCategory(const std::string& categoryName);
    // Once at start-up: the installer's file into the tree and the table; the file is deleted.
    static void ImportLocalGames(const std::string& path);
    // Asks the portal for the game unless it is local already.
    static void RequestDownload(int32_t contentid);
    // Reply of request kind 13, "count\n1\n2..." with backslashes: requests each number >= 0,
    // pausing between requests without blocking the caller.
    static void OnDownloadList(const std::string& reply);
    // The completion sweep of the pending transfers.
    static void OnDownloadDone(DownloadList& list);
    static void OnDownloadDone();
    // Files, row and tree entry of a local game; true also when there was nothing to delete.
    static bool DeleteLocalGame(int32_t contentid);

    // Numbers still waiting for their turn in OnDownloadList (tests).
    static size_t pendingRequests();
};
