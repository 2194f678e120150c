#include "CoreTestSupport.h"
#include "core/Addresses.h"
#include "platform/IniProfile.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

const char* const EnvNames[] = { "PELO_PORTAL_HOST", "PELO_ASSETS_HOST", "PELO_COMMUNITY_HOST", "PELO_PROBE_URL" };

class AddressesTest : public ::testing::Test, public ProgramDirFixture
{
protected:
    AddressesTest()
    {
        for (const char* name : EnvNames) {
            if (const char* value = std::getenv(name))
                m_saved.emplace_back(name, value);
            unsetenv(name);
        }
    }
    ~AddressesTest() override
    {
        for (const char* name : EnvNames)
            unsetenv(name);
        for (const auto& [name, value] : m_saved)
            setenv(name.c_str(), value.c_str(), 1);
        Addresses::reload();
    }

    void writePortal(const char* key, const std::string& value)
    {
        IniProfile::writeString(file("setting.ini"), "PORTAL", key, value);
    }

private:
    std::vector<std::pair<std::string, std::string>> m_saved;
};

} // namespace

TEST_F(AddressesTest, BuiltInDefaultsWithoutEnvironmentOrSettings)
{
    Addresses::reload();
    const Addresses& a = Addresses::instance();
    EXPECT_EQ(a.portalBase, Addresses::DefaultPortal);
    EXPECT_EQ(a.assetsBase, Addresses::DefaultAssets);
    EXPECT_EQ(a.communityBase, Addresses::DefaultCommunity);
    EXPECT_EQ(a.probeUrl, a.homePage); // the probe defaults to the portal's home page
}

TEST_F(AddressesTest, EnvironmentBeatsSettingsBeatsDefaults)
{
    writePortal("portal", "http://ini-portal.test");
    writePortal("assets", "http://ini-assets.test");
    writePortal("probe", "http://ini-probe.test/ping");
    setenv("PELO_PORTAL_HOST", "http://127.0.0.1:8001/", 1);
    setenv("PELO_COMMUNITY_HOST", "http://127.0.0.1:8003", 1);
    setenv("PELO_ASSETS_HOST", "", 1); // empty counts as unset
    Addresses::reload();
    const Addresses& a = Addresses::instance();
    EXPECT_EQ(a.portalBase, "http://127.0.0.1:8001"); // env, trailing '/' dropped
    EXPECT_EQ(a.assetsBase, "http://ini-assets.test"); // settings
    EXPECT_EQ(a.communityBase, "http://127.0.0.1:8003");
    EXPECT_EQ(a.probeUrl, "http://ini-probe.test/ping");

    setenv("PELO_PROBE_URL", "http://127.0.0.1:9/probe", 1);
    Addresses::reload();
    EXPECT_EQ(Addresses::instance().probeUrl, "http://127.0.0.1:9/probe");
}

TEST(AddressTable, EveryAddressJoinsItsBase)
{
    const Addresses a = Addresses::build("http://p", "http://a", "http://c", "");
    const std::pair<std::string, const char*> table[] = {
        { a.homePage, "http://p/pcpage/index.php?action=center" },
        { a.compositeList, "http://p/pcpage/index.php?action=composite&" },
        { a.compositeList2, "http://p/pcpage/index.php?action=composite&" },
        { a.search, "http://p/pcpage/index.php?action=pcsearch&q=" },
        { a.feedback, "http://p/pcpage/index.php?action=feedback" },
        { a.categoryTree, "http://p/updates/conf/tree.txt" },
        { a.executeReport, "http://p/client/index.php?type=execute" },
        { a.executeReport2, "http://p/client/index.php?type=execute" },
        { a.gameInfo, "http://p/pcpage/index.php?action=download" },
        { a.advertising, "http://p/pcpage/index.php?action=vertise" },
        { a.playCredit, "http://p/pcpage/index.php?action=hcredit&ctype=cgame&contentid=" },
        { a.autoDownloads, "http://p/pcpage/index.php?action=autodown" },
        { a.assetsBase, "http://a" },
        { a.communityPage, "http://c/space.php?do=community" },
        { a.activityPage, "http://p/pcpage/index.php?action=pcdoing" },
        { a.logon, "http://c/do.php?ac=5f1c0e9a27b4d6830c9e4a71b2d85f06" },
        { a.userSpace, "http://c/space.php" },
        { a.registration, "http://c/do.php?ac=8a3d6e1f04c79b25e8f1a0d4c63b9e72" },
        { a.userStatistics, "http://c/api/ustat.php" },
        { a.userCreation, "http://c/source/createuser.php?mac=" },
        { a.battleReport, "http://c/api/upgame.html" },
        { a.blogPage, "http://c/space.php?do=blog&view=me&classid=33" },
    };
    for (const auto& [value, expected] : table)
        EXPECT_EQ(value, expected);
}
