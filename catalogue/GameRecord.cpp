#include "catalogue/GameRecord.h"

#include <algorithm>

namespace {

template <typename Match> const GameRecord* preOrder(const GameRecord& node, const Match& match)
{
    if (match(node))
        return &node;
    for (const GameRecord& child : node.children) {
        if (const GameRecord* found = preOrder(child, match))
            return found;
    }
    return nullptr;
}

bool copyOut(const GameRecord* found, GameRecord& out)
{
    if (!found)
        return false;
    if (found != &out)
        out = GameRecord(*found); // the found node may live inside out's own subtree
    return true;
}

} // namespace

const GameRecord* GameRecord::locateByContentid(int32_t n) const
{
    return preOrder(*this, [n](const GameRecord& r) { return r.contentid == n; });
}

const GameRecord* GameRecord::locateById(int32_t n) const
{
    return preOrder(*this, [n](const GameRecord& r) { return r.id == n; });
}

// GBK text is compared byte for byte: two texts are the same name exactly when their bytes are.
const GameRecord* GameRecord::locateByName(const std::string& text) const
{
    return preOrder(*this, [&text](const GameRecord& r) { return r.name == text; });
}

bool GameRecord::FindByContentid(int32_t n, GameRecord& out) const
{
    return copyOut(locateByContentid(n), out);
}

bool GameRecord::FindById(int32_t n, GameRecord& out) const
{
    return copyOut(locateById(n), out);
}

bool GameRecord::FindByName(const std::string& text, GameRecord& out) const
{
    return copyOut(locateByName(text), out);
}

void GameRecord::RemoveChildren(int32_t n)
{
    std::erase_if(children, [n](const GameRecord& r) { return r.contentid == n; });
}

void GameRecord::AppendChild(const GameRecord& record)
{
    children.push_back(GameRecord(record)); // a copy first: record may be one of our own children
}
