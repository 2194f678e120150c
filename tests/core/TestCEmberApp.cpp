#include "CoreTestSupport.h"
#include "core/CEmberApp.h"
#include "core/Config.h"
#include "core/StartupShell.h"
#include "platform/CrashHandler.h"
#include "platform/IniProfile.h"
#include "platform/Launcher.h"
#include "platform/ScriptedUserDialogs.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

struct RecordingShell : StartupShell
{
    std::vector<std::string> steps;
    CommandLine::StartRequest request;
    void loadSkin() override { steps.push_back("skin"); }
    void runMainWindow(const CommandLine::StartRequest& r, SingleInstance&) override
    {
        steps.push_back("main");
        request = r;
    }
};

class CEmberAppTest : public ::testing::Test, public ProgramDirFixture
{
protected:
    CEmberAppTest()
        : dialogs(ScriptedUserDialogs::install())
    {
        Launcher::setRecorder([this](const Launcher::Request& r) {
            std::string line = r.target.substr(r.target.rfind('/') + 1);
            for (const std::string& arg : r.args)
                line += " " + arg;
            launches.push_back(line);
            return true;
        });
        write("flash/ruffle.js");
        write("Ziredevi.exe");
        write("update.exe");
    }
    ~CEmberAppTest() override
    {
        Launcher::setRecorder({});
        CrashHandler::release();
    }

    CEmberApp::Outcome start(const std::string& commandLine)
    {
        CEmberApp app(shell, CommandLine(commandLine), instanceName);
        EXPECT_FALSE(app.initInstance());
        return app.outcome();
    }

    void stageInstallers()
    {
        IniProfile::writeString(file("version.ini"), "version", "major", "1");
        IniProfile::writeString(file("version.ini"), "version", "minor", "2");
        IniProfile::writeString(file("version.ini"), "version", "update", "3");
        write("update/update010203.exe");
        write("update/update010204.exe");
    }

    std::string instanceName = "EmberGameTest-" + std::to_string(QCoreApplication::applicationPid()) + ".exe";
    ScriptedUserDialogs& dialogs;
    RecordingShell shell;
    std::vector<std::string> launches;
};

} // namespace

TEST_F(CEmberAppTest, NormalStartRunsTheStepsInOrder)
{
    EXPECT_EQ(start(""), CEmberApp::Outcome::MainWindowEnded);
    EXPECT_EQ(launches, std::vector<std::string>{ "Ziredevi.exe -install" });
    EXPECT_EQ(shell.steps, (std::vector<std::string>{ "skin", "main" }));
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_EQ(CrashHandler::dumpPath(), ""); // released at tear-down
}

TEST_F(CEmberAppTest, NewerStagedInstallerHandsOverToTheUpdater)
{
    stageInstallers();
    EXPECT_EQ(start("-autorun"), CEmberApp::Outcome::UpdateHandedOver);
    EXPECT_EQ(launches, std::vector<std::string>{ "update.exe -installupdate" });
    EXPECT_TRUE(shell.steps.empty());
    EXPECT_FALSE(exists("update/update010203.exe"));
    EXPECT_TRUE(exists("update/Oldupdate010204.exe"));
    // The dump name is already the final one when start-up hands over.
    EXPECT_EQ(CrashHandler::dumpPath(), file("PeloDump.dmp"));
}

TEST_F(CEmberAppTest, StartAfterAnUpdateSkipsTheStagedInstallers)
{
    stageInstallers();
    EXPECT_EQ(start("-update"), CEmberApp::Outcome::MainWindowEnded);
    EXPECT_TRUE(exists("update/update010204.exe"));
    EXPECT_EQ(launches, std::vector<std::string>{ "Ziredevi.exe -install" });
    EXPECT_TRUE(shell.request.justUpdated);
}

TEST_F(CEmberAppTest, MissingServiceProgramAndFlashPlayerDoNotStopStartUp)
{
    FileOps::remove(file("Ziredevi.exe"));
    FileOps::remove(file("flash/ruffle.js"));
    EXPECT_EQ(start(""), CEmberApp::Outcome::MainWindowEnded);
    EXPECT_TRUE(launches.empty());
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].text, "程序需要FLASH控件的支持,请您先安装FLASH控件!");
    EXPECT_EQ(dialogs.calls()[0].caption, "");
    EXPECT_EQ(dialogs.calls()[0].buttons, UserDialogs::Ok);
    EXPECT_EQ(shell.steps, (std::vector<std::string>{ "skin", "main" }));
}

TEST_F(CEmberAppTest, DirectGameRequestReachesTheConfiguration)
{
    EXPECT_EQ(start("xgame\\MyGame\\games/1.swf"), CEmberApp::Outcome::MainWindowEnded);
    const Config& config = Config::instance();
    EXPECT_TRUE(config.directGame);
    EXPECT_EQ(config.directGameName, "MyGame");
    EXPECT_EQ(config.directGameUrl, "games/1.swf");
    EXPECT_TRUE(shell.request.directGame);
    Config::instance().directGame = false;
}

TEST_F(CEmberAppTest, SecondCopyEndsBeforeAnythingElse)
{
    SingleInstance first(instanceName);
    ASSERT_TRUE(first.acquire());
    stageInstallers();
    EXPECT_EQ(start("-autorun"), CEmberApp::Outcome::SecondCopy);
    EXPECT_TRUE(shell.steps.empty());
    EXPECT_TRUE(launches.empty());
    EXPECT_TRUE(exists("update/update010203.exe")); // the staged-installer check never ran
}
