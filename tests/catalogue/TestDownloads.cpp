#include "LoopbackPortal.h"
#include "StoreFixture.h"
#include "catalogue/Downloads.h"
#include "catalogue/GameInfo.h"
#include "catalogue/ListPages.h"
#include "catalogue/LocalGames.h"
#include "net/RequestPool.h"

#include <cstdlib>

namespace {

class FakeTransfer : public Transfer
{
public:
    FakeTransfer(std::string path, int state, int code = 0, int received = 0, int expected = 1000)
        : m_path(std::move(path))
        , m_state(state)
        , m_code(code)
        , m_received(received)
        , m_expected(expected)
    {
    }
    int received() const override { return m_received; }
    int expected() const override { return m_expected; }
    int state() const override { return m_state; }
    int doneCode() const override { return m_code; }
    std::string localPath() const override { return m_path; }
    void stop() override { m_state = Finished; }

private:
    std::string m_path;
    int m_state, m_code, m_received, m_expected;
};

std::unique_ptr<Transfer> fake(const std::string& path, int state, int code = 0, int received = 0, int expected = 1000)
{
    return std::make_unique<FakeTransfer>(path, state, code, received, expected);
}

std::unique_ptr<Transfer> done(const std::string& path)
{
    return fake(path, Transfer::Finished, Transfer::DoneCode);
}

} // namespace

class DownloadsTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        setenv("PELO_PORTAL_HOST", portal.base().c_str(), 1);
        setenv("PELO_ASSETS_HOST", (portal.base() + "/assets").c_str(), 1);
        Addresses::reload();
        Config::instance().online = true;
    }

    std::string games() const { return dir.path() + "cache/games"; }

    DownloadList& downloads = RecordTrees::instance().downloads;
    LoopbackPortal portal;
};

TEST_F(DownloadsTest, ReplyParsingTakesOnlyValuesOfTheRightKind)
{
    const struct
    {
        const char* reply;
        bool ok;
        int id;
        const char* name;
        const char* pic;
        const char* weburl;
    } cases[] = {
        { R"({"name":"N","url":"u.swf","images":"i.jpg","contentid":5,"weburl":"w","type":"益智"})", true, 5, "N",
          "i.jpg", "w" },
        { R"({"name":7,"images":["x"],"contentid":"9","weburl":null})", true, 9, "", "", "//" },
        { R"({"name":"N"})", true, -1, "N", "", "//" },
        { R"({"contentid":{"x":1}})", true, -1, "", "", "//" },
        { "[1,2,3,4,5,6]", false, 0, "", "", "" },
        { "<html>not json</html>", false, 0, "", "", "" },
    };
    for (const auto& c : cases) {
        GameRecord out;
        out.name = "untouched";
        EXPECT_EQ(GameInfo::ParseReply(c.reply, out), c.ok) << c.reply;
        if (!c.ok) {
            EXPECT_EQ(out.name, "untouched") << c.reply;
            continue;
        }
        EXPECT_EQ(out.id, c.id) << c.reply;
        EXPECT_EQ(out.contentid, c.id) << c.reply;
        EXPECT_EQ(out.name, c.name) << c.reply;
        EXPECT_EQ(out.pic, c.pic) << c.reply;
        EXPECT_EQ(out.weburl, c.weburl) << c.reply;
    }
}

TEST_F(DownloadsTest, LookUpFetchesFromThePortalOrTheList)
{
    portal.addGame(42, R"({"name":"游戏","url":"g/42.swf","images":"g/42.jpg","contentid":42,"type":"动作"})");
    GameRecord out;
    ASSERT_TRUE(GameInfo::LookUpGame(42, out));
    EXPECT_EQ(out.name, "游戏");
    EXPECT_EQ(out.id, 42);
    EXPECT_EQ(out.type, "动作");

    EXPECT_FALSE(GameInfo::LookUpGame(43, out)) << "404 from the portal";

    downloads.list.AppendChild(game(43, "listed"));
    ASSERT_TRUE(GameInfo::LookUpGame(43, out));
    EXPECT_EQ(out.name, "listed");

    Config::instance().online = false;
    EXPECT_FALSE(GameInfo::LookUpGame(42, out));
    EXPECT_EQ(portal.requested(), (std::vector<int>{ 42, 43 }));
}

TEST_F(DownloadsTest, FlashGameFetchedIntoTheCacheAndSweptIntoLocalGames)
{
    GameRecord g = game(7, "Seven", "games/7.swf");
    g.pic = "pics/7.jpg";
    g.type = "射击";
    ASSERT_TRUE(Downloads::AddToDownloads(g, downloads));
    ASSERT_EQ(downloads.list.children.size(), 1u);
    const GameRecord& added = downloads.list.children[0];
    EXPECT_EQ(added.pic, games() + "/image/7.jpg");
    EXPECT_EQ(added.url, games() + "/flash/7.swf");
    ASSERT_EQ(downloads.pending.size(), 2u);

    // Adding it again changes nothing.
    EXPECT_TRUE(Downloads::AddToDownloads(g, downloads));
    EXPECT_EQ(downloads.pending.size(), 2u);

    // All bytes received reads 100 before the job has finished; wait for the end itself.
    ASSERT_TRUE(waitFor(
        [&] { return downloads.pending[0].transfer->succeeded() && downloads.pending[1].transfer->succeeded(); }));
    EXPECT_EQ(Downloads::DownloadProgress(7), 100);
    EXPECT_EQ(TempDir::readFile(games() + "/flash/7.swf"), "bytes of games/7.swf");
    EXPECT_EQ(TempDir::readFile(games() + "/image/7.jpg"), "bytes of pics/7.jpg");

    // The sweep made it a local game: row, tree, message, rebuilt views.
    EXPECT_TRUE(downloads.list.children.empty());
    EXPECT_TRUE(downloads.finished.children.empty());
    EXPECT_EQ(rowCount("where urltype = '5'"), 1);
    ASSERT_EQ(host.changed.size(), 1u);
    EXPECT_EQ(host.changed[0].contentid, 7);
    GameRecord local;
    ASSERT_TRUE(RecordTrees::instance().localGames.FindByContentid(7, local));
    EXPECT_EQ(local.url, games() + "/flash/7.swf");
    EXPECT_GE(host.refills, 1);
    EXPECT_EQ(host.gamePanelRedraws, 1);
    EXPECT_NE(ListPages::pageText(ListPages::Downloads).find("Seven"), std::string::npos);
}

TEST_F(DownloadsTest, RefusedGameFileStillFetchesItsPicture)
{
    GameRecord g = game(8, "Exe", "setup.exe");
    g.pic = "p/8.png";
    EXPECT_FALSE(Downloads::AddToDownloads(g, downloads));
    EXPECT_TRUE(downloads.list.children.empty());
    ASSERT_EQ(downloads.pending.size(), 1u);
    EXPECT_EQ(downloads.pending[0].transfer->localPath(), games() + "/image/8.png");
    EXPECT_EQ(Downloads::DownloadProgress(8), -1) << "only a picture";
    ASSERT_TRUE(waitFor([&] { return downloads.pending[0].transfer->succeeded(); }));
    EXPECT_TRUE(FileOps::exists(games() + "/image/8.png"));
    LocalGames::OnDownloadDone();
    EXPECT_TRUE(downloads.pending.empty()) << "the finished picture transfer is released";
    EXPECT_EQ(host.refills, 0) << "nothing became a local game";
}

TEST_F(DownloadsTest, LocalPathsStayInsideTheCache)
{
    Config::instance().online = false;
    const struct
    {
        const char* pic;
        const char* url;
        std::string expectedPic;
        std::string expectedUrl;
    } cases[] = {
        { "ab", "x.rar", "/image/21ab", "/download/21.rar" },
        { "a/../../../x", "y.swf", "/image/21", "/flash/21.swf" },
        { "..\\..", "y.swf", "/image/21", "/flash/21.swf" },
        { "p.gif", "y.SWF", "", "" },
    };
    for (const auto& c : cases) {
        downloads.clear();
        GameRecord g = game(21, "g", c.url);
        g.pic = c.pic;
        const bool added = Downloads::AddToDownloads(g, downloads);
        EXPECT_EQ(added, !c.expectedUrl.empty()) << c.pic;
        EXPECT_TRUE(downloads.pending.empty()) << "offline: nothing fetched";
        if (!added)
            continue;
        EXPECT_EQ(downloads.list.children[0].pic, games() + c.expectedPic) << c.pic;
        EXPECT_EQ(downloads.list.children[0].url, games() + c.expectedUrl) << c.pic;
    }
}

TEST_F(DownloadsTest, ProgressOfTheGameFile)
{
    downloads.pending.push_back({ 5, fake(games() + "/image/5.jpg", Transfer::Running, 0, 10, 10) });
    downloads.pending.push_back({ 5, fake(games() + "/flash/5.SWF", Transfer::Running, 0, 50, 200) });
    downloads.pending.push_back({ 6, fake(games() + "/download/6.rar", Transfer::Running, 0, 10, 0) });
    downloads.pending.push_back({ 7, fake(games() + "/download/7.rar", Transfer::Running, 0, 2000000000, 2100000000) });
    EXPECT_EQ(Downloads::DownloadProgress(5), 25);
    EXPECT_EQ(Downloads::DownloadProgress(6), -1) << "no base";
    EXPECT_EQ(Downloads::DownloadProgress(7), 95) << "large sizes do not overflow";
    EXPECT_EQ(Downloads::DownloadProgress(99), -1);
}

TEST_F(DownloadsTest, SweepReleasesWhatEndedAndKeepsWhatRuns)
{
    const std::string file = games() + "/flash/1.swf";
    FileOps::makeSurePathExists(file);
    TempDir::writeFile(file, "swf");
    GameRecord one = game(1, "one", file);
    one.type = "动作";
    downloads.list.AppendChild(one);
    downloads.list.AppendChild(game(2, "two", games() + "/flash/2.swf")); // file never written
    downloads.list.AppendChild(game(3, "three", games() + "/flash/3.swf"));

    downloads.pending.push_back({ 9, fake("x.swf", Transfer::Idle) }); // never started
    downloads.pending.push_back({ 1, done(games() + "/image/1.jpg") }); // picture
    downloads.pending.push_back({ 1, done(file) }); // game
    downloads.pending.push_back({ 2, done(games() + "/flash/2.swf") }); // game, no file
    downloads.pending.push_back({ 3, fake(games() + "/flash/3.swf", Transfer::Running) });
    downloads.pending.push_back({ 3, fake(games() + "/flash/3.swf", Transfer::Finished, 0) }); // failed code
    downloads.pending.push_back({ 4, done(games() + "/flash/4.swf") }); // record gone

    LocalGames::OnDownloadDone();

    ASSERT_EQ(downloads.pending.size(), 2u);
    EXPECT_EQ(downloads.pending[0].contentid, 3);
    EXPECT_EQ(downloads.pending[1].contentid, 3);
    ASSERT_EQ(downloads.list.children.size(), 1u);
    EXPECT_EQ(downloads.list.children[0].contentid, 3);
    EXPECT_EQ(rowCount(), 1) << "only the game whose file exists is stored";
    ASSERT_EQ(host.changed.size(), 1u);
    EXPECT_EQ(host.changed[0].contentid, 1);
}

TEST_F(DownloadsTest, DownloadListRequestsEachNumberInTurn)
{
    RequestPool::instance().RegisterHandler(RequestKey::GameInfo, GameInfo::OnGameInfo);
    for (int id : { 15, 16, 17 })
        portal.addGame(id,
                       "{\"name\":\"g\",\"url\":\"g" + std::to_string(id)
                           + ".swf\",\"images\":\"i.jpg\","
                             "\"contentid\":"
                           + std::to_string(id) + "}");
    RecordTrees::instance().localGames.AppendChild(game(16, "local already"));

    LocalGames::OnDownloadList("nothing");
    LocalGames::OnDownloadList("2\\15\\-1");
    EXPECT_EQ(LocalGames::pendingRequests(), 0u);
    // Arriving during the pause after 15, these wait their turn; 19 is beyond the count, and the
    // line break around 18 is no part of the number.
    LocalGames::OnDownloadList("4\\16\\x\\17\\ 18\r\n\\19");
    EXPECT_EQ(LocalGames::pendingRequests(), 3u);
    ASSERT_TRUE(waitFor([&] { return portal.requested().size() == 3; }));
    EXPECT_EQ(portal.requested(), (std::vector<int>{ 15, 17, 18 })) << "16 is local already";
    EXPECT_EQ(LocalGames::pendingRequests(), 0u);

    // The replies reach the download list through the pool.
    ASSERT_TRUE(waitFor([&] {
        RequestPool::instance().Dispatch();
        return downloads.list.children.size() == 2;
    }));
    EXPECT_EQ(downloads.list.children[0].url, games() + "/flash/15.swf");
    ASSERT_TRUE(waitFor([&] { return downloads.pending.size() == 4; }));
    EXPECT_TRUE(GameInfo::RequestGame(15)) << "listed already";
    ASSERT_TRUE(waitFor([&] {
        for (const auto& p : downloads.pending)
            if (!p.transfer->succeeded())
                return false;
        return true;
    }));
    downloads.clear();
}

TEST_F(DownloadsTest, ShortRepliesAreIgnored)
{
    GameInfo::OnGameInfo("{\"a\":123}");
    GameInfo::OnGameInfo("");
    EXPECT_TRUE(downloads.list.children.empty());
    Config::instance().online = false;
    GameInfo::OnGameInfo(R"({"name":"n","url":"n.rar","images":"n.jpg","contentid":3})");
    ASSERT_EQ(downloads.list.children.size(), 1u);
    EXPECT_EQ(downloads.list.children[0].url, games() + "/download/3.rar");
}
