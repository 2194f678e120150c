#pragma once

#include "store/CTableBase.h"

struct GameRecord;

// The page/game row layout shared by "LocalGames", "PcGame", "webhistroy" and "SmartPanel":
// i_index, name, url (primary key), weburl, pic, id, rootIndex, urltype, count, timer.
class CLocalGameTable : public CTableBase
{
public:
    static const char* const CreateStatement;
    // Rows kept by the capped additions.
    static constexpr int Cap = 255;

    CLocalGameTable(CStore& store, std::string name);

    // 1: most visited first, 2: most recent first, other: the current query again.
    virtual bool SortedQuery(int kind);
    // All rows (n < 0) or those of one category, most recent first.
    bool QueryByType(int n);
    // Inserts the record, or counts up the row of its url.
    bool RecordVisit(const GameRecord& record);
    // "LocalGames": the record under the urltype of its category name, with the cap.
    bool AddLocalGame(const GameRecord& record);

    // The local time as the timer column keeps it.
    static std::string Now();

protected:
    // RecordVisit, then the oldest row (by timer, then count) goes when the table was full.
    bool RecordVisitCapped(const GameRecord& record);
};

// Appends a record per row of the table's last result (at most limit rows when limit > 0) to
// the container's children. False when that result has no rows.
bool LoadRows(GameRecord& container, CTableBase& table, int limit);
