#pragma once

#include <cstdint>
#include <string>

struct GameRecord;

// The category file "gametype.json": fetched from the portal, parsed into the catalogue tree,
// kept as "gametypebak.json" once parsed.
class CategoryFile
{
public:
    static constexpr size_t MaxBytes = 102400;

    static std::string currentPath(); // program directory + "gametype.json"
    static std::string backupPath(); // program directory + "gametypebak.json"

    // With fetch: queue the download of a fresh copy (request kind 7). Without: parse the
    // current copy, else the backup. Either way the result is the catalogue-loaded flag.
    static bool LoadCategoryFile(bool fetch);
    // Request kind 7 finished: a fresh copy is parsed only when nothing was loaded before.
    static void OnCategoryFileFetched(const std::string& reply);

    // 1 on success, -1 on failure. Categories are appended to the catalogue.
    static int Parse(const std::string& path, GameRecord& catalogue);
    static int ParseText(const std::string& text, GameRecord& catalogue);

    // "游友友" and "社区★互动" become the community tree's entries.
    static void ApplyCommunityFixUps(GameRecord& catalogue, GameRecord& community);
};
