#include "catalogue/LocalGames.h"

#include "catalogue/CatalogueHost.h"
#include "catalogue/Downloads.h"
#include "catalogue/GameInfo.h"
#include "catalogue/GameListFile.h"
#include "catalogue/ListPages.h"
#include "catalogue/LocalGameRows.h"
#include "catalogue/Numbering.h"
#include "catalogue/RecordTrees.h"
#include "core/Addresses.h"
#include "core/Config.h"
#include "platform/FileOps.h"

#include <QTimer>
#include <algorithm>
#include <charconv>
#include <deque>

namespace {

constexpr int GroupKind = 7;

std::deque<int32_t> g_requestQueue;
bool g_draining = false;

GameRecord groupRecord(GameRecord& localGames, const std::string& name)
{
    GameRecord group;
    group.id = group.contentid = childNumber(localGames.id, localGames.rootIndex);
    group.name = name;
    group.url = Keyword::LocalGame;
    group.urltype = GroupKind;
    return group;
}

bool isHeader(const GameRecord& record)
{
    return record.url == Keyword::LocalGame && record.urltype == GroupKind;
}

// A game among the direct children; group records share the number space and never match.
const GameRecord* findGame(const GameRecord& tree, int32_t contentid)
{
    for (const GameRecord& child : tree.children) {
        if (child.contentid == contentid && !GameListFile::isGroupRecord(child))
            return &child;
    }
    return nullptr;
}

void drainRequests()
{
    if (g_requestQueue.empty()) {
        g_draining = false;
        return;
    }
    g_draining = true;
    const int32_t contentid = g_requestQueue.front();
    g_requestQueue.pop_front();
    LocalGames::RequestDownload(contentid);
    QTimer::singleShot(LocalGames::PauseBetweenRequestsMs, drainRequests);
}

// Blanks and line breaks around a number are no part of it: a reply often ends in a line break.
bool parseNumber(const std::string& text, int32_t& out)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return false;
    const size_t last = text.find_last_not_of(" \t\r\n");
    const char* begin = text.data() + first;
    const char* stop = text.data() + last + 1;
    const auto [end, ec] = std::from_chars(begin, stop, out);
    return ec == std::errc() && end == stop;
}

void replaceBackslashes(std::string& text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
}

} // namespace

std::string LocalGames::defaultImportPath()
{
    return FileOps::programDir() + "localgame.json";
}

void LocalGames::BuildLocalGameGroups()
{
    RecordTrees& trees = RecordTrees::instance();
    GameRecord& local = trees.localGames;
    const int total = LocalGameRows::count(-1);
    local.children.clear();

    const GameRecord header
        = groupRecord(local, std::string(Keyword::LocalMiniGames) + " (" + std::to_string(total) + ")");
    local.AppendChild(header);
    ++local.rootIndex;
    // One header in the catalogue: a rebuild replaces the one before instead of adding another.
    auto old = std::find_if(trees.catalogue.children.begin(), trees.catalogue.children.end(), isHeader);
    if (old != trees.catalogue.children.end())
        *old = header;
    else
        trees.catalogue.AppendChild(header);
    ++trees.catalogue.rootIndex;

    for (int i = 0; i < Config::CategoryCount; ++i) {
        const std::string category = Config::instance().categoryName(i);
        GameRecord group = groupRecord(local, category + "类 (" + std::to_string(LocalGameRows::count(i)) + ")");
        group.type = category;
        local.children.push_back(std::move(group));
        ++local.rootIndex;
    }
    LocalGameRows::load(local, -1);
    trees.downloadedGames.children = local.children;

    if (CatalogueHost* host = CatalogueHost::instance())
        host->refillCatalogueTree();
}

void LocalGames::ShowLocalCategory(const std::string& categoryName)
{
    GameRecord& list = RecordTrees::instance().localPanelList;
    list.children.clear();
    LocalGameRows::load(list, Config::instance().categoryIndex(categoryName));
    if (CatalogueHost* host = CatalogueHost::instance())
        host->showInGamePanel(&list);
}

void LocalGames::ImportLocalGames(const std::string& path)
{
    std::string file = path;
    if (file.empty() || !FileOps::exists(file))
        file = defaultImportPath();
    if (!FileOps::exists(file))
        return;
    GameRecord& local = RecordTrees::instance().localGames;
    local.children.clear();
    std::string text;
    if (FileOps::readFile(file, text, GameListFile::MaxBytes) && GameListFile::read(text, local)) {
        for (const GameRecord& game : local.children) {
            if (game.url != Keyword::LocalGame)
                LocalGameRows::add(game);
        }
    }
    FileOps::remove(file);
}

void LocalGames::RequestDownload(int32_t contentid)
{
    if (!RecordTrees::instance().localGames.locateByContentid(contentid))
        GameInfo::RequestGame(contentid);
}

void LocalGames::OnDownloadList(const std::string& reply)
{
    if (reply.find("no") != std::string::npos)
        return;
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t end = reply.find('\\', start);
        fields.push_back(reply.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    int32_t count = 0;
    if (!parseNumber(fields[0], count))
        return;
    for (int32_t i = 1; i <= count && static_cast<size_t>(i) < fields.size(); ++i) {
        int32_t contentid = -1;
        if (parseNumber(fields[static_cast<size_t>(i)], contentid) && contentid >= 0)
            g_requestQueue.push_back(contentid);
    }
    if (!g_draining)
        drainRequests();
}

size_t LocalGames::pendingRequests()
{
    return g_requestQueue.size();
}

void LocalGames::OnDownloadDone()
{
    OnDownloadDone(RecordTrees::instance().downloads);
}

void LocalGames::OnDownloadDone(DownloadList& list)
{
    for (auto it = list.pending.begin(); it != list.pending.end();) {
        Transfer& transfer = *it->transfer;
        if (transfer.state() == Transfer::Idle) {
            transfer.stop();
            it = list.pending.erase(it);
            continue;
        }
        if (!transfer.succeeded()) {
            ++it;
            continue;
        }
        if (Downloads::isGameFile(transfer.localPath())) {
            if (const GameRecord* game = findGame(list.list, it->contentid)) {
                list.finished.AppendChild(*game);
                list.list.RemoveChildren(it->contentid);
            }
        }
        transfer.stop();
        it = list.pending.erase(it);
    }

    RecordTrees& trees = RecordTrees::instance();
    CatalogueHost* host = CatalogueHost::instance();
    const bool moved = !list.finished.children.empty();
    for (GameRecord& game : list.finished.children) {
        replaceBackslashes(game.url);
        replaceBackslashes(game.pic);
        replaceBackslashes(game.weburl);
        trees.localGames.AppendChild(game);
        if (FileOps::exists(game.url)) {
            LocalGameRows::add(game);
            if (host)
                host->localGamesChanged(game);
        }
    }
    list.finished.children.clear();
    // Nothing finished: the trees would be rebuilt unchanged and the user's open category closed.
    if (!moved)
        return;
    BuildLocalGameGroups();
    if (host) {
        host->refillCatalogueTree();
        host->redrawGamePanel();
    }
    ListPages::BuildListPage(ListPages::Downloads);
}

bool LocalGames::DeleteLocalGame(int32_t contentid)
{
    GameRecord& local = RecordTrees::instance().localGames;
    const GameRecord* found = findGame(local, contentid);
    if (!found)
        return true;
    const GameRecord game = *found;
    if (!game.url.empty() && FileOps::exists(game.url))
        FileOps::remove(game.url);
    if (!game.pic.empty() && FileOps::exists(game.pic))
        FileOps::remove(game.pic);
    LocalGameRows::removeByUrl(game.url);
    std::erase_if(local.children, [contentid](const GameRecord& r) {
        return r.contentid == contentid && !GameListFile::isGroupRecord(r);
    });
    CatalogueHost* host = CatalogueHost::instance();
    if (host && host->gamePanelActive())
        host->showInGamePanel(&local);
    if (host)
        host->localGamesChanged(GameRecord());
    return true;
}
