#include "catalogue/GameListFile.h"

#include "catalogue/GameRecord.h"
#include "catalogue/JsonText.h"
#include "catalogue/Numbering.h"
#include "core/Addresses.h"
#include "platform/FileOps.h"

namespace GameListFile {

bool isGroupRecord(const GameRecord& record)
{
    return record.url == Keyword::LocalGame || record.url == Keyword::PcGame;
}

std::string absolutePath(const std::string& path)
{
    return path.compare(0, 6, "cache/") == 0 ? FileOps::programDir() + path : path;
}

std::string write(const GameRecord& tree)
{
    std::string out = "{\"localgame\":[";
    bool first = true;
    for (size_t i = 0; i < tree.children.size(); ++i) {
        const GameRecord& r = tree.children[i];
        if (isGroupRecord(r))
            continue;
        if (!first)
            out += ",";
        first = false;
        out += "{\"id\":" + std::to_string(i);
        out += ",\"name\":\"" + JsonText::escape(r.name);
        out += "\",\"url\":\"" + JsonText::escape(r.url);
        out += "\",\"weburl\":\"" + JsonText::escape(r.weburl);
        out += "\",\"catid\":" + std::to_string(r.contentid);
        out += ",\"pic\":\"" + JsonText::escape(r.pic);
        out += "\"}";
    }
    out += "]}";
    return out;
}

bool read(const std::string& text, GameRecord& container)
{
    Json::Value root;
    if (!JsonText::parse(text, root) || !root.isObject())
        return false;
    for (const Json::Value& items : root) { // in byte-wise key order
        if (!items.isArray())
            continue;
        for (const Json::Value& item : items) {
            if (!item.isObject())
                continue;
            GameRecord game;
            game.id = childNumber(container.id, container.rootIndex);
            ++container.rootIndex;
            game.name = JsonText::stringOf(item, "name");
            game.url = absolutePath(JsonText::stringOf(item, "url"));
            game.pic = absolutePath(JsonText::stringOf(item, "pic"));
            game.contentid = JsonText::intOf(item, "catid");
            JsonText::readString(item, "weburl", game.weburl);
            container.children.push_back(std::move(game));
        }
    }
    return true;
}

} // namespace GameListFile
