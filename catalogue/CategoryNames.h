#pragma once

#include <string>

// The category-name table of the configuration record: a record's urltype indexes it.
namespace CategoryNames {

inline constexpr int Count = 17;

// Empty for a negative index or one not below the table's size.
std::string nameOf(int index);
// The first equal entry, or -1.
int indexOf(const std::string& name);

} // namespace CategoryNames
