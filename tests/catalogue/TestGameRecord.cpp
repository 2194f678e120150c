#include "catalogue/GameRecord.h"
#include "catalogue/RecordTrees.h"

#include <gtest/gtest.h>

namespace {

GameRecord node(int id, int contentid, const std::string& name)
{
    GameRecord r;
    r.id = id;
    r.contentid = contentid;
    r.name = name;
    return r;
}

// root(c=7) -> a(c=1) -> a1(c=3, "甲"), b(c=3, "甲") : two nodes share 3 and "甲"
GameRecord sampleTree()
{
    GameRecord root = node(100, 7, "root");
    GameRecord a = node(101, 1, "a");
    a.AppendChild(node(10101, 3, "甲"));
    root.AppendChild(a);
    root.AppendChild(node(102, 3, "甲"));
    root.AppendChild(node(103, 7, "c"));
    return root;
}

} // namespace

TEST(GameRecord, InitialValues)
{
    GameRecord r;
    EXPECT_EQ(r.id, 1);
    EXPECT_EQ(r.weburl, "//");
    EXPECT_EQ(r.contentid, -1);
    EXPECT_EQ(r.rootIndex, 0);
    EXPECT_EQ(r.urltype, 0);
    EXPECT_EQ(r.count, 1);
    EXPECT_TRUE(r.name.empty() && r.url.empty() && r.pic.empty() && r.type.empty() && r.timer.empty());
    EXPECT_TRUE(r.children.empty());
}

TEST(GameRecord, SearchesReturnFirstMatchInPreOrder)
{
    const GameRecord tree = sampleTree();
    struct Case
    {
        const char* what;
        bool found;
        int expectedId;
        GameRecord out;
    };
    Case byContent{ "contentid 3: the grandchild under a comes before the later child", false, 10101, {} };
    byContent.found = tree.FindByContentid(3, byContent.out);
    Case byContentSelf{ "contentid 7: the container itself before its child", false, 100, {} };
    byContentSelf.found = tree.FindByContentid(7, byContentSelf.out);
    Case byName{ "GBK name", false, 10101, {} };
    byName.found = tree.FindByName("甲", byName.out);
    Case byId{ "id of a leaf", false, 103, {} };
    byId.found = tree.FindById(103, byId.out);

    for (const Case& c : { byContent, byContentSelf, byName, byId }) {
        EXPECT_TRUE(c.found) << c.what;
        EXPECT_EQ(c.out.id, c.expectedId) << c.what;
    }
    EXPECT_EQ(byContentSelf.out.children.size(), 3u) << "the copy carries the whole subtree";
}

TEST(GameRecord, FailedSearchLeavesOutputAlone)
{
    const GameRecord tree = sampleTree();
    GameRecord out = node(5, 5, "keep");
    EXPECT_FALSE(tree.FindByContentid(99, out));
    EXPECT_FALSE(tree.FindById(99, out));
    // A prefix or a different double-byte character is not the same name.
    EXPECT_FALSE(tree.FindByName("甲乙", out));
    EXPECT_FALSE(tree.FindByName("乙", out));
    EXPECT_FALSE(tree.FindByName(std::string("甲").substr(0, 1), out));
    EXPECT_EQ(out.name, "keep");
}

TEST(GameRecord, SearchIntoItsOwnSubtreeIsSafe)
{
    GameRecord tree = sampleTree();
    ASSERT_TRUE(tree.FindById(101, tree));
    EXPECT_EQ(tree.id, 101);
    ASSERT_EQ(tree.children.size(), 1u);
    EXPECT_EQ(tree.children[0].id, 10101);
}

TEST(GameRecord, RemoveChildrenTouchesDirectChildrenOnly)
{
    GameRecord tree = sampleTree();
    tree.RemoveChildren(1); // only a grandchild-free direct child
    ASSERT_EQ(tree.children.size(), 2u);
    EXPECT_EQ(tree.children[0].id, 102);
    EXPECT_EQ(tree.children[1].id, 103);

    GameRecord other = sampleTree();
    other.RemoveChildren(3); // 3 also sits in a grandchild, which stays
    ASSERT_EQ(other.children.size(), 2u);
    EXPECT_EQ(other.children[0].id, 101);
    EXPECT_EQ(other.children[0].children.size(), 1u);
    EXPECT_EQ(other.children[1].id, 103);

    GameRecord onlyGrand = sampleTree();
    onlyGrand.children[1].contentid = 8;
    onlyGrand.RemoveChildren(3);
    EXPECT_EQ(onlyGrand.children.size(), 3u);
}

TEST(GameRecord, CopiesAreDeep)
{
    GameRecord tree = sampleTree();
    GameRecord copy = tree;
    copy.children[0].children[0].name = "changed";
    EXPECT_EQ(tree.children[0].children[0].name, "甲");

    GameRecord child = node(1, 1, "x");
    tree.AppendChild(child);
    child.name = "y";
    EXPECT_EQ(tree.children.back().name, "x");

    // Appending a record to itself takes the subtree as it was.
    GameRecord self = node(1, 1, "s");
    self.AppendChild(node(2, 2, "t"));
    self.AppendChild(self);
    ASSERT_EQ(self.children.size(), 2u);
    EXPECT_EQ(self.children[1].children.size(), 1u);
}

TEST(RecordTrees, ResetEmptiesEveryTree)
{
    RecordTrees& trees = RecordTrees::instance();
    trees.catalogue.AppendChild(node(1, 1, "x"));
    trees.catalogue.rootIndex = 4;
    trees.downloads.finished.AppendChild(node(1, 1, "x"));
    trees.catalogueLoaded = true;
    trees.reset();
    EXPECT_TRUE(trees.catalogue.children.empty());
    EXPECT_EQ(trees.catalogue.rootIndex, 0);
    EXPECT_TRUE(trees.downloads.finished.children.empty());
    EXPECT_FALSE(trees.catalogueLoaded);
}
