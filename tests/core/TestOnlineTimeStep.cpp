#include "core/Addresses.h"
#include "core/Config.h"
#include "core/OnlineTimeStep.h"

#include <gtest/gtest.h>

namespace {

struct RecordingHost : OnlineTimeHost
{
    int rotations = 0;
    std::vector<std::pair<std::string, int>> requests;
    void rotateTextLink() override { ++rotations; }
    void queueRequest(const std::string& url, int key) override { requests.emplace_back(url, key); }
};

} // namespace

TEST(OnlineTimeStep, RotatesEverySecondTickAndAsksForTheAdvertEvery361st)
{
    RecordingHost host;
    OnlineTimeStep step(host);
    step.tick();
    EXPECT_EQ(host.rotations, 0);
    step.tick();
    EXPECT_EQ(host.rotations, 1);
    EXPECT_EQ(step.linkCounter(), 0u);
    for (int i = 2; i < 360; ++i)
        step.tick();
    EXPECT_TRUE(host.requests.empty());
    EXPECT_EQ(step.advertCounter(), 3600000u);
    step.tick(); // 361st
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].second, 1);
    EXPECT_EQ(step.advertCounter(), 0u);
    EXPECT_EQ(host.rotations, 180);
}

TEST(OnlineTimeStep, HourlyAdvertCarriesTheUserWhenLoggedOn)
{
    Config& config = Config::instance();
    const std::string base = Addresses::instance().advertising + "&id=ask";
    config.loggedOn = false;
    config.userId = "42";
    EXPECT_EQ(OnlineTimeStep::hourlyAdvertUrl(), base);
    config.loggedOn = true;
    EXPECT_EQ(OnlineTimeStep::hourlyAdvertUrl(), base + "&userid=42&client=corvan");
    config.loggedOn = false;
    config.userId.clear();
}
