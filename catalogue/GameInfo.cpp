#include "catalogue/GameInfo.h"

#include "catalogue/Downloads.h"
#include "catalogue/JsonText.h"
#include "catalogue/RecordTrees.h"
#include "core/Addresses.h"
#include "net/HttpRequest.h"
#include "net/RequestPool.h"

std::string GameInfo::Address(int32_t contentid)
{
    return Addresses::instance().gameInfo + "&contentid=" + std::to_string(contentid);
}

bool GameInfo::ParseReply(const std::string& text, GameRecord& out)
{
    Json::Value root;
    if (!JsonText::parse(text, root) || !root.isObject())
        return false;
    GameRecord game;
    JsonText::readString(root, "name", game.name);
    JsonText::readString(root, "url", game.url);
    JsonText::readString(root, "images", game.pic);
    JsonText::readInt(root, "contentid", game.contentid);
    JsonText::readString(root, "weburl", game.weburl);
    JsonText::readString(root, "type", game.type);
    game.id = game.contentid;
    out = std::move(game);
    return true;
}

bool GameInfo::LookUpGame(int32_t contentid, GameRecord& out)
{
    if (RecordTrees::instance().downloads.list.FindByContentid(contentid, out))
        return true;
    HttpRequest request;
    request.Start(Address(contentid), {}, LookUpWaitMs, {});
    if (!request.succeeded())
        return false; // the request's destructor cancels a job still running
    return ParseReply(request.response, out);
}

bool GameInfo::RequestGame(int32_t contentid)
{
    if (RecordTrees::instance().downloads.list.locateByContentid(contentid))
        return true;
    RequestPool::instance().Post(RequestKey::GameInfo, {}, Address(contentid));
    return false;
}

void GameInfo::OnGameInfo(const std::string& reply)
{
    if (reply.size() <= 9)
        return;
    GameRecord game;
    if (ParseReply(reply, game))
        Downloads::AddToDownloads(game, RecordTrees::instance().downloads);
}
