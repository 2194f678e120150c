#pragma once

#include <cstdint>

// Node numbers are parent x 100 + position. Computed wide and wrapped, as the 32-bit field
// would wrap, so that a huge parent number never overflows a signed int.
inline int32_t childNumber(int32_t parent, int32_t position)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(parent) * 100 + position));
}
