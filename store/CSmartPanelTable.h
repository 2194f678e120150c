#pragma once

#include "store/CLocalGameTable.h"

#include <string>

// "SmartPanel": the user's own shortcuts to local programs, numbered from 100.
class CSmartPanelTable : public CLocalGameTable
{
public:
    static constexpr int FirstNumber = 100;

    CSmartPanelTable(CStore& store, std::string name);

    // 1: newest number first, 2: by position.
    bool SortedQuery(int kind) override;
    // 0 for an empty, missing or known path; else the next free number.
    int NewShortcutNumber(const std::string& path);
    // A row for the path with the file's display and type names.
    bool AddShortcut(const std::string& path);
    // Exchanges the two records' positions, in the records and in the table.
    bool SwapShortcuts(GameRecord& a, GameRecord& b);
};
