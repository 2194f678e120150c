#include "catalogue/GameRecord.h"
#include "core/Config.h"
#include "net/IReplyWindow.h"
#include "net/ReplyHandlers.h"
#include "net/RequestPool.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class RecordingReplyWindow : public IReplyWindow
{
public:
    struct Advert
    {
        std::string url;
        int placement;
        int width;
        int height;
        Rect area;
    };

    Rect workArea() const override { return { 0, 0, 1920, 1040 }; }
    void openAdvert(const std::string& url, int placement, int width, int height, const Rect& area) override
    {
        adverts.push_back({ url, placement, width, height, area });
    }
    void addTextLink(const GameRecord& link) override { links.push_back(link); }
    void showNotice(const std::string& url) override { notices.push_back(url); }

    std::vector<Advert> adverts;
    std::vector<GameRecord> links;
    std::vector<std::string> notices;
};

class ReplyHandlersTest : public ::testing::Test
{
protected:
    RecordingReplyWindow window;
    ReplyHandlers handlers{ window };
};

} // namespace

TEST_F(ReplyHandlersTest, AdvertOpensOnAnAddressWithAHost)
{
    struct Case
    {
        std::string reply;
        std::string url; // empty: nothing shown
    };
    const Case cases[] = {
        { "no", "" },
        { "noad http://ads.example/x", "" },
        { "", "" },
        { "ftp://ads.example/x", "" },
        { "http://", "" },
        { "http:/only/a/path", "" },
        { "httpads", "" },
        { "http://ads.example/pop?id=3", "http://ads.example/pop?id=3" },
        { "https://ads.example:8080/p\r\n", "https://ads.example:8080/p" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        window.adverts.clear();
        handlers.OnAdvert(c.reply);
        if (c.url.empty()) {
            EXPECT_TRUE(window.adverts.empty());
            continue;
        }
        ASSERT_EQ(window.adverts.size(), 1u);
        const auto& advert = window.adverts.front();
        EXPECT_EQ(advert.url, c.url);
        EXPECT_EQ(advert.placement, 4);
        EXPECT_EQ(advert.width, Config::instance().layout.advertWidth);
        EXPECT_EQ(advert.height, Config::instance().layout.advertHeight);
        EXPECT_EQ(advert.area.right, 1920);
        EXPECT_EQ(advert.area.bottom, 1040);
    }
}

TEST_F(ReplyHandlersTest, AdvertRecordsItsTime)
{
    EXPECT_EQ(handlers.lastAdvertTime(), 0);
    handlers.OnAdvert("no");
    EXPECT_EQ(handlers.lastAdvertTime(), 0);
    std::time_t before = std::time(nullptr);
    handlers.OnAdvert("http://ads.example/");
    EXPECT_GE(handlers.lastAdvertTime(), before);
}

TEST_F(ReplyHandlersTest, TextLinksFromTheAdsList)
{
    const std::string reply = R"({"ads":[
        {"id":7,"text":"新游戏","url":"http://portal.example/a"},
        {"id":"8","text":"b","url":"http://portal.example/b"},
        {"text":"c","url":"http://portal.example/c"},
        {"id":9,"text":"","url":"http://portal.example/d"},
        {"id":10,"text":"e","url":""},
        {"id":11,"text":"f"},
        {"id":12,"text":5,"url":"http://portal.example/g"},
        "not an object"
    ]})";
    handlers.OnTextLinks(reply);
    ASSERT_EQ(window.links.size(), 3u);
    EXPECT_EQ(window.links[0].id, 7);
    EXPECT_EQ(window.links[0].name, "新游戏");
    EXPECT_EQ(window.links[0].url, "http://portal.example/a");
    EXPECT_EQ(window.links[1].id, 8);
    EXPECT_EQ(window.links[2].id, GameRecord().id);
    EXPECT_EQ(window.links[2].name, "c");

    handlers.OnTextLinks(R"({"ads":[{"id":1,"text":"x","url":"u"}]})");
    EXPECT_EQ(window.links.size(), 4u); // appended
}

TEST_F(ReplyHandlersTest, TextLinksIgnoreEmptyBrokenOrOddReplies)
{
    const std::string replies[] = {
        "",
        "no",
        "{\"ads\":[{\"text\":\"x\",\"url\":\"u\"}",
        R"({"ads":{"text":"x","url":"u"}})",
        R"([{"text":"x","url":"u"}])",
        R"({"other":[{"text":"x","url":"u"}]})",
        std::string(5000, '[') + std::string(5000, ']'),
    };
    for (const std::string& reply : replies)
        handlers.OnTextLinks(reply);
    EXPECT_TRUE(window.links.empty());
}

TEST_F(ReplyHandlersTest, NoticeIsStoredAndShownFromSixCharacters)
{
    handlers.OnNotice("no notice");
    handlers.OnNotice("other");
    EXPECT_TRUE(handlers.noticeUrl().empty());

    handlers.OnNotice("http");
    EXPECT_EQ(handlers.noticeUrl(), "http");
    EXPECT_TRUE(window.notices.empty());

    handlers.OnNotice("http://portal.example/notice\r\n");
    EXPECT_EQ(handlers.noticeUrl(), "http://portal.example/notice");
    EXPECT_EQ(window.notices, std::vector<std::string>{ "http://portal.example/notice" });
}

TEST_F(ReplyHandlersTest, RegisteredOnThePoolForKeysOneToThree)
{
    Config::instance().online = true;
    RequestPool pool;
    handlers.RegisterWith(pool);
    // Empty-address posts give slots 1, 2 and 3 the keys 1, 2 and 3.
    for (int key : { RequestKey::Advert, RequestKey::TextLinks, RequestKey::Notice })
        pool.Post(key, "", "");
    const char* replies[]
        = { "http://ads.example/", R"({"ads":[{"id":1,"text":"t","url":"u"}]})", "http://portal.example/n" };
    for (int i = 0; i < 3; ++i) {
        HttpRequest* request = pool.slot(i + 1);
        request->response = replies[i];
        request->doneCode = HttpRequest::DoneCode;
        request->state = HttpRequest::Finished;
    }
    pool.Dispatch();
    EXPECT_EQ(window.adverts.size(), 1u);
    EXPECT_EQ(window.links.size(), 1u);
    EXPECT_EQ(window.notices.size(), 1u);
}
