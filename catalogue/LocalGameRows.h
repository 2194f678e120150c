#pragma once

#include <string>

struct GameRecord;

// The catalogue's use of the tables "LocalGames" and "SmartPanel". Every call does nothing and
// reports 0 or false when the table is not open.
namespace LocalGameRows {

// Rows of "LocalGames" with that urltype, all rows for a negative one.
int count(int urltype);
// Appends those rows, newest first, to the container; false when there were none.
bool load(GameRecord& container, int urltype);
// Appends the rows of "SmartPanel" in their stored order.
bool loadShortcuts(GameRecord& container);
bool add(const GameRecord& record);
bool removeByUrl(const std::string& url);

} // namespace LocalGameRows
