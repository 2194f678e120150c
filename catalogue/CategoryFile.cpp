#include "catalogue/CategoryFile.h"

#include "catalogue/CatalogueHost.h"
#include "catalogue/GameRecord.h"
#include "catalogue/JsonText.h"
#include "catalogue/Numbering.h"
#include "catalogue/RecordTrees.h"
#include "core/Addresses.h"
#include "net/RequestPool.h"
#include "platform/FileOps.h"

namespace {

void addCategory(const Json::Value& value, GameRecord& catalogue)
{
    if (!value.isObject() || value.empty())
        return; // null or an object without a key names no category
    const auto first = value.begin(); // jsoncpp keeps members in byte-wise key order
    const std::string name = first.name();
    GameRecord category;
    category.name = name;
    category.id = category.contentid = childNumber(catalogue.id, catalogue.rootIndex);

    const Json::Value& games = *first;
    if (games.isString()) {
        category.url = games.asString(); // a category that is a single page
    } else if (games.isArray()) {
        category.children.reserve(games.size());
        for (Json::ArrayIndex i = 0; i < games.size(); ++i) {
            const Json::Value& entry = games[i];
            GameRecord game;
            game.id = childNumber(category.id, static_cast<int32_t>(i));
            game.name = JsonText::stringOf(entry, "b");
            game.url = JsonText::stringOf(entry, "c");
            game.contentid = JsonText::intOf(entry, "d");
            if (!game.name.empty() && !game.url.empty())
                category.children.push_back(std::move(game));
        }
    }
    catalogue.children.push_back(std::move(category));
}

void appendToCommunity(const GameRecord& found, const char* name, GameRecord& community)
{
    GameRecord entry = found;
    entry.name = name;
    entry.id = childNumber(community.id, community.rootIndex);
    ++community.rootIndex;
    community.children.push_back(std::move(entry));
}

} // namespace

std::string CategoryFile::currentPath()
{
    return FileOps::programDir() + "gametype.json";
}

std::string CategoryFile::backupPath()
{
    return FileOps::programDir() + "gametypebak.json";
}

int CategoryFile::Parse(const std::string& path, GameRecord& catalogue)
{
    std::string text;
    if (!FileOps::readFile(path, text, MaxBytes))
        return -1;
    return ParseText(text, catalogue);
}

int CategoryFile::ParseText(const std::string& text, GameRecord& catalogue)
{
    if (text.size() < 10)
        return -1;
    Json::Value root;
    if (!JsonText::parse(text, root) || !root.isObject())
        return -1;
    // Members come in byte-wise key order ("10" before "9"): jsoncpp's object map compares bytes.
    for (const Json::Value& member : root) {
        addCategory(member, catalogue);
        ++catalogue.rootIndex; // every member consumes a number, skipped ones too
    }
    return 1;
}

void CategoryFile::ApplyCommunityFixUps(GameRecord& catalogue, GameRecord& community)
{
    if (const GameRecord* found = catalogue.locateByName("游友友")) {
        const GameRecord copy = *found;
        appendToCommunity(copy, "社区栏目", community);
        catalogue.RemoveChildren(copy.contentid);
    }
    if (const GameRecord* found = catalogue.locateByName("社区★互动"))
        appendToCommunity(*found, "社区游戏", community);
}

bool CategoryFile::LoadCategoryFile(bool fetch)
{
    RecordTrees& trees = RecordTrees::instance();
    if (fetch) {
        RequestPool::instance().Post(RequestKey::CategoryTree, {}, Addresses::instance().categoryTree, currentPath());
        return trees.catalogueLoaded;
    }
    bool loaded = false;
    if (Parse(currentPath(), trees.catalogue) == 1) {
        if (FileOps::exists(currentPath())) {
            FileOps::remove(backupPath());
            FileOps::move(currentPath(), backupPath());
        }
        loaded = true;
    } else {
        loaded = Parse(backupPath(), trees.catalogue) != -1;
    }
    if (loaded) {
        trees.catalogueLoaded = true;
        ApplyCommunityFixUps(trees.catalogue, trees.community);
    }
    return trees.catalogueLoaded;
}

void CategoryFile::OnCategoryFileFetched(const std::string&)
{
    if (RecordTrees::instance().catalogueLoaded || !LoadCategoryFile(false))
        return;
    if (CatalogueHost* host = CatalogueHost::instance())
        host->refillCatalogueTree();
}
