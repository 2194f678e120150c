#include "catalogue/TreeFiller.h"

#include "catalogue/GameRecord.h"

namespace {

// Containers whose children belong directly under the current parent.
bool flattened(const GameRecord& record)
{
    return record.name == "激情游戏" || record.name == "社区栏目" || record.name == "社区游戏";
}

} // namespace

void TreeFiller::FillTreeControl(const GameRecord& tree, TreeSink::Item parent, bool insertSelf)
{
    TreeSink::Item current = parent;
    if (insertSelf) {
        if (m_topLevel > TopLevelLimit)
            return;
        int image = tree.children.empty() ? 1 : 0;
        if (!parent) {
            if (tree.children.empty())
                image = 2;
            ++m_topLevel;
        }
        current = m_sink.insertItem(parent, tree.name, image, tree.id);
    } else {
        m_topLevel = 0;
    }
    for (const GameRecord& child : tree.children)
        FillTreeControl(child, current, !flattened(child));
}
