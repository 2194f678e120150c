#include "catalogue/Downloads.h"

#include "catalogue/HttpTransfer.h"
#include "catalogue/LocalGames.h"
#include "catalogue/RecordTrees.h"
#include "core/Addresses.h"
#include "core/Config.h"

#include <memory>

namespace {

std::string lastFour(const std::string& text)
{
    return text.size() <= 4 ? text : text.substr(text.size() - 4);
}

bool endsWithNoCase(const std::string& text, const char* ending)
{
    const std::string tail = lastFour(text);
    if (tail.size() != 4)
        return false;
    for (size_t i = 0; i < 4; ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != ending[i])
            return false;
    }
    return true;
}

void startFetch(int32_t contentid, const std::string& remote, const std::string& local, DownloadList& list)
{
    if (!Config::instance().online)
        return;
    auto transfer = std::make_unique<HttpTransfer>(Addresses::instance().assetsBase + "/" + remote, local);
    list.pending.push_back({ contentid, std::move(transfer) });
}

} // namespace

std::string Downloads::baseFolder()
{
    std::string cache = Config::instance().cachePath();
    while (!cache.empty() && (cache.back() == '/' || cache.back() == '\\'))
        cache.pop_back();
    return cache + "/games";
}

std::string Downloads::localPath(const std::string& folder, int32_t contentid, const std::string& ending)
{
    // The ending comes from the portal: it must not lead out of the cache folder.
    const bool unsafe = ending.find_first_of("/\\") != std::string::npos || ending.find("..") != std::string::npos
        || ending.find('\0') != std::string::npos;
    return baseFolder() + "/" + folder + "/" + std::to_string(contentid) + (unsafe ? std::string() : ending);
}

bool Downloads::isGameFile(const std::string& path)
{
    return endsWithNoCase(path, ".swf") || endsWithNoCase(path, ".rar");
}

bool Downloads::AddToDownloads(const GameRecord& record, DownloadList& list)
{
    if (list.list.locateByContentid(record.contentid))
        return true;
    GameRecord game = record;

    const std::string picture = localPath("image", game.contentid, lastFour(game.pic));
    startFetch(game.contentid, game.pic, picture, list);
    game.pic = picture;

    const std::string ending = lastFour(game.url);
    std::string file;
    if (ending == ".swf")
        file = localPath("flash", game.contentid, ending);
    else if (ending == ".rar")
        file = localPath("download", game.contentid, ending);
    else
        return false; // the picture fetch goes on
    startFetch(game.contentid, game.url, file, list);
    game.url = file;
    list.list.AppendChild(game);
    return true;
}

int Downloads::DownloadProgress(int32_t contentid)
{
    return DownloadProgress(contentid, RecordTrees::instance().downloads);
}

int Downloads::DownloadProgress(int32_t contentid, DownloadList& list)
{
    for (const DownloadList::Pending& entry : list.pending) {
        if (entry.contentid != contentid || !isGameFile(entry.transfer->localPath()))
            continue;
        if (entry.transfer->succeeded()) {
            LocalGames::OnDownloadDone(list);
            return 100;
        }
        const int64_t expected = entry.transfer->expected();
        if (expected <= 0)
            return -1;
        return static_cast<int>(static_cast<int64_t>(entry.transfer->received()) * 100 / expected);
    }
    return -1;
}
