#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The one record of every entry the client shows or stores: a category, a game, a page, a panel
// shortcut, a favourite. A container owns its children; copying copies the whole subtree.
struct GameRecord
{
    int32_t id = 1;
    std::string name;
    std::string url;
    std::string weburl = "//";
    std::string pic;
    std::string type;
    int32_t contentid = -1;
    int32_t rootIndex = 0;
    int32_t urltype = 0;
    int32_t count = 1;
    std::string timer;
    std::vector<GameRecord> children;

    // Pre-order searches: the container itself, then each child's subtree in order.
    bool FindByContentid(int32_t n, GameRecord& out) const;
    bool FindById(int32_t n, GameRecord& out) const;
    bool FindByName(const std::string& text, GameRecord& out) const;

    // Erases the direct children (never grandchildren) with that content number, keeping order.
    void RemoveChildren(int32_t n);
    void AppendChild(const GameRecord& record);

    // The same searches without the copy.
    const GameRecord* locateByContentid(int32_t n) const;
    const GameRecord* locateById(int32_t n) const;
    const GameRecord* locateByName(const std::string& text) const;

    // Back to the initial values, children dropped.
    void reset() { *this = GameRecord(); }
};
