#include "CatalogueFixture.h"
#include "catalogue/CategoryFile.h"

namespace {

std::vector<std::string> names(const GameRecord& tree)
{
    std::vector<std::string> out;
    for (const GameRecord& r : tree.children)
        out.push_back(r.name);
    return out;
}

const char* const GoodFile = R"({"2":{"休闲":[{"b":"A","c":"a.swf","d":11}]},"1":{"动作":"http://page"}})";

} // namespace

class CategoryFileTest : public CatalogueTest
{
protected:
    GameRecord& catalogue = RecordTrees::instance().catalogue;
};

TEST_F(CategoryFileTest, MembersInByteOrderEachConsumingANumber)
{
    catalogue.id = 3;
    const std::string text = R"({
        "9":  {"九": []},
        "10": {"十": []},
        "11": 42,
        "12": null,
        "13": {},
        "14": {"last": null}
    })";
    ASSERT_EQ(CategoryFile::ParseText(text, catalogue), 1);
    // "10" < "11" < ... < "14" < "9" byte-wise; 11, 12 and 13 are skipped but counted.
    EXPECT_EQ(names(catalogue), (std::vector<std::string>{ "十", "last", "九" }));
    EXPECT_EQ(catalogue.children[0].id, 300);
    EXPECT_EQ(catalogue.children[0].contentid, 300);
    EXPECT_EQ(catalogue.children[1].id, 304);
    EXPECT_EQ(catalogue.children[2].id, 305);
    EXPECT_EQ(catalogue.rootIndex, 6);
}

TEST_F(CategoryFileTest, GamesNumberedByPositionAndIncompleteOnesDropped)
{
    catalogue.id = 1;
    catalogue.rootIndex = 2;
    const std::string text = R"({"k":{"益智":[
        {"b":"A","c":"a.swf","d":11},
        {"b":"","c":"b.swf","d":12},
        {"b":"C","d":13},
        "not an object",
        {"b":"E","c":"e.swf","d":"15"},
        {"b":"F","c":"f.swf"},
        {"b":7,"c":"g.swf","d":17}
    ]}})";
    ASSERT_EQ(CategoryFile::ParseText(text, catalogue), 1);
    ASSERT_EQ(catalogue.children.size(), 1u);
    const GameRecord& category = catalogue.children[0];
    EXPECT_EQ(category.id, 102);
    EXPECT_EQ(category.url, "");
    ASSERT_EQ(names(category), (std::vector<std::string>{ "A", "E", "F" }));
    EXPECT_EQ(category.children[0].id, 10200);
    EXPECT_EQ(category.children[0].contentid, 11);
    EXPECT_EQ(category.children[0].url, "a.swf");
    EXPECT_EQ(category.children[1].id, 10204);
    EXPECT_EQ(category.children[1].contentid, 15);
    EXPECT_EQ(category.children[2].id, 10205);
    EXPECT_EQ(category.children[2].contentid, 0) << "a missing number reads as 0";
}

TEST_F(CategoryFileTest, CategoryValueKinds)
{
    const std::string text
        = R"({"1":{"page":"http://portal/page"},"2":{"number":5},"3":{"object":{"x":1}},"4":{"none":null}})";
    ASSERT_EQ(CategoryFile::ParseText(text, catalogue), 1);
    ASSERT_EQ(catalogue.children.size(), 4u);
    EXPECT_EQ(catalogue.children[0].url, "http://portal/page");
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(catalogue.children[i].url, "") << catalogue.children[i].name;
        EXPECT_TRUE(catalogue.children[i].children.empty()) << catalogue.children[i].name;
    }
}

TEST_F(CategoryFileTest, BadFilesFailWithoutTouchingTheTree)
{
    std::string deep(5000, '[');
    deep = R"({"a":)" + deep;
    std::string tooLong = R"({"1":{"x":")" + std::string(CategoryFile::MaxBytes, 'x') + R"("}})";
    const struct
    {
        const char* what;
        std::string text;
        bool write;
    } cases[] = {
        { "missing file", "", false },
        { "nine characters", R"({"a":{}} )", true },
        { "not JSON", "this is not json at all", true },
        { "root is an array", R"([{"a":{"b":[]}}])", true },
        { "nested too deep", deep, true },
        { "valid only beyond the read limit", tooLong, true },
    };
    for (const auto& c : cases) {
        const std::string path = dir.file("case.json");
        FileOps::remove(path);
        if (c.write)
            TempDir::writeFile(path, c.text);
        EXPECT_EQ(CategoryFile::Parse(path, catalogue), -1) << c.what;
        EXPECT_TRUE(catalogue.children.empty()) << c.what;
        EXPECT_EQ(catalogue.rootIndex, 0) << c.what;
    }
}

TEST_F(CategoryFileTest, ParsedCopyBecomesTheBackup)
{
    TempDir::writeFile(CategoryFile::currentPath(), GoodFile);
    TempDir::writeFile(CategoryFile::backupPath(), "old backup");
    EXPECT_TRUE(CategoryFile::LoadCategoryFile(false));
    EXPECT_FALSE(FileOps::exists(CategoryFile::currentPath()));
    EXPECT_EQ(TempDir::readFile(CategoryFile::backupPath()), GoodFile);
    EXPECT_EQ(names(catalogue), (std::vector<std::string>{ "动作", "休闲" }));

    // The next start reads the backup.
    RecordTrees::instance().reset();
    EXPECT_TRUE(CategoryFile::LoadCategoryFile(false));
    EXPECT_EQ(names(catalogue), (std::vector<std::string>{ "动作", "休闲" }));
    EXPECT_TRUE(FileOps::exists(CategoryFile::backupPath()));
}

TEST_F(CategoryFileTest, BrokenCopyFallsBackToTheBackup)
{
    TempDir::writeFile(CategoryFile::currentPath(), "{\"truncated\": {\"x\": [");
    TempDir::writeFile(CategoryFile::backupPath(), GoodFile);
    EXPECT_TRUE(CategoryFile::LoadCategoryFile(false));
    EXPECT_EQ(names(catalogue), (std::vector<std::string>{ "动作", "休闲" }));
    EXPECT_EQ(TempDir::readFile(CategoryFile::backupPath()), GoodFile) << "the good backup is kept";
}

TEST_F(CategoryFileTest, NothingReadableLeavesTheCatalogueEmpty)
{
    EXPECT_FALSE(CategoryFile::LoadCategoryFile(false));
    TempDir::writeFile(CategoryFile::currentPath(), "short");
    TempDir::writeFile(CategoryFile::backupPath(), "not json either");
    EXPECT_FALSE(CategoryFile::LoadCategoryFile(false));
    EXPECT_FALSE(RecordTrees::instance().catalogueLoaded);
    EXPECT_TRUE(catalogue.children.empty());
}

TEST_F(CategoryFileTest, CommunityFixUps)
{
    GameRecord& community = RecordTrees::instance().community;
    catalogue.id = 1;
    community.id = 2;
    const std::string text = R"({
        "1": {"游友友": "http://friends"},
        "2": {"社区★互动": [{"b":"G","c":"g.swf","d":5}]},
        "3": {"其他": []}
    })";
    TempDir::writeFile(CategoryFile::currentPath(), text);
    ASSERT_TRUE(CategoryFile::LoadCategoryFile(false));

    ASSERT_EQ(names(community), (std::vector<std::string>{ "社区栏目", "社区游戏" }));
    EXPECT_EQ(community.children[0].id, 200);
    EXPECT_EQ(community.children[0].contentid, 100) << "the copy keeps its content number";
    EXPECT_EQ(community.children[0].url, "http://friends");
    EXPECT_EQ(community.children[1].id, 201);
    EXPECT_EQ(community.children[1].children.size(), 1u);
    EXPECT_EQ(community.rootIndex, 2);
    // "游友友" leaves the catalogue, "社区★互动" stays.
    EXPECT_EQ(names(catalogue), (std::vector<std::string>{ "社区★互动", "其他" }));
}
