#include "NetFixture.h"
#include "net/RequestPool.h"

#include <map>
#include <vector>

namespace {

// Holds every request until the gate opens, then answers "reply-<id>".
class GateServer : public TestServer
{
public:
    GateServer()
    {
        http().Get("/hold", [this](const httplib::Request& req, httplib::Response& res) {
            ++requests;
            while (!open.load() && pause(5)) { }
            res.set_content("reply-" + req.get_param_value("id"), "text/plain");
        });
        start();
    }

    std::atomic<int> requests{ 0 };
    std::atomic<bool> open{ false };
};

class RequestPoolTest : public NetFixture
{
protected:
    // Posts with an empty address take slots 1..9 and then 0, and only store their keys.
    static void assignKeys(RequestPool& pool, const int (&keys)[RequestPool::SlotCount])
    {
        for (int n = 1; n <= RequestPool::SlotCount; ++n)
            pool.Post(keys[n % RequestPool::SlotCount], "", "");
        for (int i = 0; i < RequestPool::SlotCount; ++i)
            ASSERT_EQ(pool.keyOf(i), keys[i]);
    }

    static bool allFinished(RequestPool& pool)
    {
        for (int i = 0; i < RequestPool::SlotCount; ++i) {
            if (!pool.slot(i)->succeeded())
                return false;
        }
        return true;
    }
};

} // namespace

TEST_F(RequestPoolTest, TenRunningJobsFillThePoolAndTheEleventhIsDropped)
{
    GateServer server;
    RequestPool pool;
    std::map<int, std::vector<std::string>> replies;
    for (int key : { 20, 21 })
        pool.RegisterHandler(key, [&replies, key](const std::string& reply) { replies[key].push_back(reply); });

    std::vector<int> cursors;
    for (int i = 0; i < 11; ++i) {
        pool.Post(i % 2 ? 21 : 20, "", server.url("/hold?id=" + std::to_string(i)));
        cursors.push_back(pool.cursor());
    }
    EXPECT_EQ(cursors, (std::vector<int>{ 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0 }));
    ASSERT_TRUE(waitUntil([&] { return server.requests.load() == 10; }, 5000));
    for (int i = 0; i < RequestPool::SlotCount; ++i)
        EXPECT_EQ(pool.slot(i)->state.load(), HttpRequest::Running);

    server.open = true;
    ASSERT_TRUE(waitUntil([&] { return allFinished(pool); }, 5000));
    EXPECT_EQ(server.requests.load(), 10);
    EXPECT_TRUE(pool.completed.load());

    pool.Dispatch();
    EXPECT_FALSE(pool.completed.load());
    // Slots are walked 0..9: slot 0 holds the tenth post (id 9), slot i the post with id i-1.
    EXPECT_EQ(replies[20], (std::vector<std::string>{ "reply-0", "reply-2", "reply-4", "reply-6", "reply-8" }));
    EXPECT_EQ(replies[21], (std::vector<std::string>{ "reply-9", "reply-1", "reply-3", "reply-5", "reply-7" }));
    for (int i = 0; i < RequestPool::SlotCount; ++i)
        EXPECT_EQ(pool.slot(i)->state.load(), HttpRequest::Idle);
}

TEST_F(RequestPoolTest, DispatchHandsFinishedRepliesOverAndFreesTheirSlots)
{
    RequestPool pool;
    const int keys[RequestPool::SlotCount] = { 2, 0, 0, 1, 9, 1, 1, 0, 0, 0 };
    assignKeys(pool, keys);

    std::vector<std::pair<int, std::string>> calls;
    pool.RegisterHandler(1, [&](const std::string& reply) { calls.emplace_back(1, reply); });
    pool.RegisterHandler(2, [&](const std::string& reply) { calls.emplace_back(2, reply); });
    pool.RegisterHandler(2, [&](const std::string& reply) { calls.emplace_back(22, reply); }); // replaces

    struct SlotSetup
    {
        int index;
        int state;
        int doneCode;
        int stateAfter;
    };
    const SlotSetup setups[] = {
        { 0, HttpRequest::Finished, HttpRequest::DoneCode, HttpRequest::Idle },
        { 3, HttpRequest::Finished, HttpRequest::DoneCode, HttpRequest::Idle },
        { 4, HttpRequest::Finished, HttpRequest::DoneCode, HttpRequest::Idle }, // no handler: discarded
        { 5, HttpRequest::Finished, 0, HttpRequest::Finished }, // stopped: left alone
        { 6, HttpRequest::Running, 0, HttpRequest::Running },
    };
    for (const SlotSetup& s : setups) {
        HttpRequest* request = pool.slot(s.index);
        request->response = "r" + std::to_string(s.index);
        request->doneCode = s.doneCode;
        request->state = s.state;
    }
    pool.completed = true;

    pool.Dispatch();
    EXPECT_FALSE(pool.completed.load());
    EXPECT_EQ(calls, (std::vector<std::pair<int, std::string>>{ { 22, "r0" }, { 1, "r3" } }));
    for (const SlotSetup& s : setups) {
        EXPECT_EQ(pool.slot(s.index)->state.load(), s.stateAfter) << s.index;
        if (s.stateAfter == HttpRequest::Idle) {
            EXPECT_EQ(pool.slot(s.index)->doneCode.load(), 0) << s.index;
        }
    }
    pool.slot(6)->state = HttpRequest::Idle;
}

TEST_F(RequestPoolTest, SlotChoiceIsCircularOverTheNineSlotsAfterTheCursor)
{
    RequestPool pool;
    const int keys[RequestPool::SlotCount] = { 10, 11, 12, 13, 14, 15, 16, 17, 18, 19 };
    assignKeys(pool, keys);
    EXPECT_EQ(pool.cursor(), 0);

    // Slots 1 and 2 busy: the next post skips them.
    pool.slot(1)->state = HttpRequest::Running;
    pool.slot(2)->state = HttpRequest::Running;
    pool.Post(30, "", "");
    EXPECT_EQ(pool.cursor(), 3);
    EXPECT_EQ(pool.keyOf(3), 30);

    // Only the cursor's own slot idle: it is not among the nine examined, the job is dropped.
    for (int i = 0; i < RequestPool::SlotCount; ++i)
        pool.slot(i)->state = i == 3 ? HttpRequest::Idle : HttpRequest::Running;
    pool.Post(31, "", "");
    EXPECT_EQ(pool.cursor(), 3);
    EXPECT_EQ(pool.keyOf(3), 30);

    // The search wraps from 9 to 0 and stops before the cursor: slot 2 is the last one examined.
    for (int i = 0; i < RequestPool::SlotCount; ++i)
        pool.slot(i)->state = i == 2 ? HttpRequest::Idle : HttpRequest::Running;
    pool.Post(32, "", "");
    EXPECT_EQ(pool.cursor(), 2);
    EXPECT_EQ(pool.keyOf(2), 32);
    for (int i = 0; i < RequestPool::SlotCount; ++i)
        EXPECT_NE(pool.keyOf(i), 31);

    // Offline: dropped before any slot is looked at.
    for (int i = 0; i < RequestPool::SlotCount; ++i)
        pool.slot(i)->state = HttpRequest::Idle;
    Config::instance().online = false;
    pool.Post(33, "", "http://127.0.0.1:1/x");
    EXPECT_EQ(pool.cursor(), 2);
    for (int i = 0; i < RequestPool::SlotCount; ++i) {
        EXPECT_NE(pool.keyOf(i), 33);
        EXPECT_EQ(pool.slot(i)->state.load(), HttpRequest::Idle);
    }
}

TEST_F(RequestPoolTest, DestroyStopsRunningJobsAndTakesNoMore)
{
    GateServer server;
    RequestPool pool;
    for (int i = 0; i < 3; ++i)
        pool.Post(1, "", server.url("/hold?id=" + std::to_string(i)));
    ASSERT_TRUE(waitUntil([&] { return server.requests.load() == 3; }, 5000));

    auto start = std::chrono::steady_clock::now();
    pool.Destroy();
    EXPECT_LT(secondsSince(start), 1.0); // the time-out is 3 s
    for (int i = 0; i < RequestPool::SlotCount; ++i)
        EXPECT_EQ(pool.slot(i), nullptr);
    pool.Post(1, "", server.url("/hold?id=9"));
    pool.Dispatch();
    EXPECT_EQ(server.requests.load(), 3);
}
