#include "core/Addresses.h"
#include "core/Config.h"
#include "core/Identity.h"
#include "store/CLogonMemory.h"
#include "store/CUserInfoTable.h"
#include "store/ILogonHost.h"
#include "tests/store/StoreFixture.h"

#include <map>
#include <vector>

namespace {

// Records what the logon memory asks of the windows and the request pool.
class RecordingHost : public ILogonHost
{
public:
    void queueRequest(int kind, const std::string& url) override { requests.emplace_back(kind, url); }
    bool mainWindowExists() const override { return mainWindow; }
    void runLogonStep(const std::string& name, const std::string& token) override
    {
        logonSteps.emplace_back(name, token);
    }
    bool rememberChecked() const override { return remember; }
    void setAccountCaption(const std::string& text, bool show) override
    {
        caption = text;
        captionShown = show;
    }
    void postLogonChanged() override { ++posts; }
    void reloadLogonPage() override { ++reloads; }

    bool mainWindow = true;
    bool remember = false;
    std::vector<std::pair<int, std::string>> requests;
    std::vector<std::pair<std::string, std::string>> logonSteps;
    std::string caption = "unset";
    bool captionShown = false;
    int posts = 0;
    int reloads = 0;
};

} // namespace

class LogonMemory : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        Config& config = Config::instance();
        config.userId.clear();
        config.userDetail.clear();
        config.loggedOn = false;
        memory = std::make_unique<CLogonMemory>(*store, host);
    }

    CUserInfoTable& users() { return table<CUserInfoTable>("UserInfo"); }
    std::string autoLogon() { return Config::instance().readSetting("AutoLogon", "absent"); }

    RecordingHost host;
    std::unique_ptr<CLogonMemory> memory;
    const std::string statistics = Addresses::instance().userStatistics;
};

TEST_F(LogonMemory, AccountsTable)
{
    EXPECT_TRUE(users().SaveLogon("alice", "t1"));
    EXPECT_TRUE(users().SaveLogon("bob", "t2"));
    EXPECT_TRUE(users().SaveLogon("alice", "changed")); // logging on again keeps the stored token
    std::string name, token;
    ASSERT_TRUE(users().LastLogon(name, token));
    EXPECT_EQ(name, "alice");
    EXPECT_EQ(token, "t1");
    CTableBase& t = users();
    store->RunQuery(t, "select count(*) from UserInfo where thelastLogon=1");
    EXPECT_EQ(t.GetField(0), "1");

    store->Execute(t, "insert into UserInfo values('carol', null, 0)");
    std::map<std::string, std::string> accounts;
    users().LoadAccounts(accounts);
    EXPECT_EQ(accounts, (std::map<std::string, std::string>{ { "alice", "t1" }, { "bob", "t2" } }));

    EXPECT_TRUE(users().DeleteAccount("alice"));
    EXPECT_FALSE(users().DeleteAccount(""));
    EXPECT_FALSE(users().LastLogon(name, token));
}

TEST_F(LogonMemory, StartUpWithoutAutomaticLogonOnlyReportsState)
{
    users().SaveLogon("alice", "t1");
    memory->StartUpLogon();
    EXPECT_EQ(host.requests, (std::vector<std::pair<int, std::string>>{ { 5, statistics } }));
    EXPECT_TRUE(host.logonSteps.empty());
}

TEST_F(LogonMemory, StartUpLogsTheLastAccountOnAgain)
{
    Config::instance().writeSetting("AutoLogon", "1");
    users().SaveLogon("alice", "t1");
    memory->StartUpLogon();
    EXPECT_EQ(host.requests, (std::vector<std::pair<int, std::string>>{ { 5, statistics } }));
    ASSERT_EQ(host.logonSteps.size(), 1u);
    EXPECT_EQ(host.logonSteps[0], std::make_pair(std::string("alice"), std::string("t1")));
    EXPECT_EQ(Config::instance().userId, "alice");
}

TEST_F(LogonMemory, StartUpWithoutARememberedAccountCreatesOne)
{
    Config::instance().writeSetting("AutoLogon", "1");
    memory->StartUpLogon();
    ASSERT_EQ(host.requests.size(), 2u);
    EXPECT_EQ(host.requests[1], std::make_pair(8, Addresses::instance().userCreation + Identity::mac()));

    // No main window: the same as no account.
    users().SaveLogon("alice", "t1");
    host.requests.clear();
    host.mainWindow = false;
    memory->StartUpLogon();
    EXPECT_EQ(host.requests.size(), 2u);
    EXPECT_TRUE(host.logonSteps.empty());

    memory->OnCreateUser("u12345");
    EXPECT_EQ(Config::instance().userId, "u12345");
    EXPECT_EQ(Config::instance().userDetail, Identity::mac() + "wvhzpk");
    ASSERT_EQ(host.logonSteps.size(), 1u);
    EXPECT_EQ(host.logonSteps[0].second, Identity::mac() + "wvhzpk");
}

TEST_F(LogonMemory, LogonStateReplies)
{
    struct Case
    {
        std::string reply;
        bool loggedOn;
        std::string caption;
        bool shown;
    };
    Config::instance().userId = "current";
    const Case cases[] = {
        { "", false, "          ", false },
        { "no", false, "          ", false },
        { "nothing here", false, "          ", false },
        { "yes|dave", true, "dave ", true },
        { "yes|erin|42", true, "erin ", true },
    };
    for (const Case& c : cases) {
        memory->OnLogonState(c.reply);
        EXPECT_EQ(Config::instance().loggedOn, c.loggedOn) << c.reply;
        EXPECT_EQ(host.caption, c.caption) << c.reply;
        EXPECT_EQ(host.captionShown, c.shown) << c.reply;
    }
    EXPECT_EQ(host.posts, 5);
    EXPECT_EQ(host.reloads, 5);
    std::string name, token;
    EXPECT_FALSE(users().LastLogon(name, token)); // "yes" replies remember nothing
}

TEST_F(LogonMemory, OtherReplyRemembersTheCurrentAccount)
{
    Config& config = Config::instance();
    config.userId = "frank";
    config.userDetail = "token-f";
    host.remember = true;
    memory->OnLogonState("ok");
    EXPECT_TRUE(config.loggedOn);
    EXPECT_EQ(host.caption, "frank ");
    EXPECT_EQ(autoLogon(), "1");
    std::string name, token;
    ASSERT_TRUE(users().LastLogon(name, token));
    EXPECT_EQ(name, "frank");
    EXPECT_EQ(token, "token-f");

    host.remember = false;
    memory->OnLogonState("ok");
    EXPECT_EQ(autoLogon(), "0");

    // Before any account is known there is nothing to remember.
    users().DeleteAccount("frank");
    config.userId.clear();
    memory->OnLogonState("ok");
    EXPECT_FALSE(users().LastLogon(name, token));
}
