#pragma once

#include <string>

struct GameRecord;

// The layout shared by "favorites.json" and "localgame.json": {"localgame":[{...},...]}.
namespace GameListFile {

inline constexpr size_t MaxBytes = 102400;

// The direct children of the tree, group records skipped; "id" is the position among all children.
std::string write(const GameRecord& tree);
// Appends the items of every root member (in key order) to the container, numbering them from
// its counter; "cache/" paths become absolute. False when the text is not a JSON object.
bool read(const std::string& text, GameRecord& container);

// The local path rule: a path beginning with "cache/" gets the program directory in front.
std::string absolutePath(const std::string& path);
// The marker addresses of the group records, which the writers and importers skip.
bool isGroupRecord(const GameRecord& record);

} // namespace GameListFile
