#include "catalogue/GameRecord.h"
#include "catalogue/TreeFiller.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct Inserted
{
    int parent; // index into the list, -1 for the root
    std::string text;
    int image;
    int32_t data;
};

// Records every insertion; item handles are 1 + the insertion's index.
class RecordingSink : public TreeSink
{
public:
    Item insertItem(Item parent, const std::string& text, int image, int32_t data) override
    {
        items.push_back({ parent ? static_cast<int>(reinterpret_cast<intptr_t>(parent)) - 1 : -1, text, image, data });
        return reinterpret_cast<Item>(static_cast<intptr_t>(items.size()));
    }
    std::vector<Inserted> items;
};

GameRecord rec(int id, const std::string& name)
{
    GameRecord r;
    r.id = id;
    r.name = name;
    return r;
}

} // namespace

TEST(TreeFiller, ImagesDataAndNesting)
{
    GameRecord root = rec(1, "root");
    GameRecord category = rec(100, "动作");
    category.AppendChild(rec(10000, "game"));
    GameRecord nested = rec(10001, "sub");
    nested.AppendChild(rec(1000100, "deep"));
    category.AppendChild(nested);
    root.AppendChild(category);
    root.AppendChild(rec(101, "page"));

    RecordingSink sink;
    TreeFiller(sink).FillTreeControl(root, nullptr, false);
    ASSERT_EQ(sink.items.size(), 5u);
    const Inserted expected[] = {
        { -1, "动作", 0, 100 },    { 0, "game", 1, 10000 }, { 0, "sub", 0, 10001 },
        { 2, "deep", 1, 1000100 }, { -1, "page", 2, 101 },
    };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(sink.items[i].parent, expected[i].parent) << i;
        EXPECT_EQ(sink.items[i].text, expected[i].text) << i;
        EXPECT_EQ(sink.items[i].image, expected[i].image) << i;
        EXPECT_EQ(sink.items[i].data, expected[i].data) << i;
    }
}

TEST(TreeFiller, ThreeContainersAreFlattened)
{
    GameRecord root = rec(1, "root");
    for (const char* name : { "激情游戏", "社区栏目", "社区游戏", "其他" }) {
        GameRecord c = rec(2, name);
        c.AppendChild(rec(3, std::string(name) + "-child"));
        root.AppendChild(c);
    }
    RecordingSink sink;
    TreeFiller(sink).FillTreeControl(root, nullptr, false);
    std::vector<std::string> texts;
    for (const Inserted& item : sink.items)
        texts.push_back(item.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{ "激情游戏-child", "社区栏目-child", "社区游戏-child", "其他", "其他-child" }));
    EXPECT_EQ(sink.items[0].parent, -1);
    EXPECT_EQ(sink.items[0].image, 2) << "a childless record at the top level";
    EXPECT_EQ(sink.items[4].parent, 3);
}

TEST(TreeFiller, AtMostSixtyOneTopLevelItems)
{
    GameRecord root = rec(1, "root");
    for (int i = 0; i < 70; ++i)
        root.AppendChild(rec(100 + i, "g" + std::to_string(i)));
    RecordingSink sink;
    TreeFiller filler(sink);
    filler.FillTreeControl(root, nullptr, false);
    EXPECT_EQ(sink.items.size(), 61u);
    EXPECT_EQ(sink.items.back().text, "g60");

    // A fill that does not insert its own root starts counting again.
    filler.FillTreeControl(root, nullptr, false);
    EXPECT_EQ(sink.items.size(), 122u);
}
