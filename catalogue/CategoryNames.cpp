#include "catalogue/CategoryNames.h"

#include "core/Config.h"

namespace CategoryNames {

std::string nameOf(int index)
{
    const auto& names = Config::instance().categoryNames;
    if (index < 0 || index >= Count || static_cast<size_t>(index) >= names.size())
        return {};
    return names[static_cast<size_t>(index)];
}

int indexOf(const std::string& name)
{
    const auto& names = Config::instance().categoryNames;
    for (size_t i = 0; i < names.size() && i < static_cast<size_t>(Count); ++i) {
        if (names[i] == name)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace CategoryNames
