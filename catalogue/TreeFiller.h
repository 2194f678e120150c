#pragma once

#include "catalogue/TreeSink.h"

struct GameRecord;

// Puts record trees into a tree control. The top-level counter lives as long as the filler, so
// consecutive fills of one control share the limit of 60 top-level items until it is cleared.
class TreeFiller
{
public:
    static constexpr int TopLevelLimit = 60;

    explicit TreeFiller(TreeSink& sink)
        : m_sink(sink)
    {
    }

    void FillTreeControl(const GameRecord& tree, TreeSink::Item parent, bool insertSelf);

    int topLevelCount() const { return m_topLevel; }

private:
    TreeSink& m_sink;
    int m_topLevel = 0;
};
