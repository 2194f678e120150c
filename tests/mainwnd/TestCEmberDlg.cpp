#include "core/Addresses.h"
#include "core/Config.h"
#include "mainwnd/CEmberDlg.h"
#include "mainwnd/GuiStartupShell.h"
#include "platform/Gbk.h"
#include "platform/IniProfile.h"
#include "platform/Messages.h"
#include "platform/SingleInstance.h"
#include "tests/core/CoreTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

QString q(const char* gbk)
{
    return Gbk::toQString(gbk);
}

class CEmberDlgTest : public ::testing::Test, public ProgramDirFixture
{
protected:
    CEmberDlgTest()
    {
        // The probe must not leave the machine.
        setenv("PELO_PROBE_URL", "http://127.0.0.1:1/", 1);
        Addresses::reload();
        dlg.setExitFunction([this](int code) { exitCodes.push_back(code); });
    }
    ~CEmberDlgTest() override { unsetenv("PELO_PROBE_URL"); }

    // Runs the main window; 'check' runs inside its loop, then the window quits.
    void run(const std::function<void()>& check)
    {
        QTimer::singleShot(0, &dlg, [this, check] {
            check();
            dlg.quit();
        });
        dlg.runModal();
    }

    QString status() const { return dlg.findChild<QLabel*>(QString::number(CEmberDlg::UpdateStatusLabel))->text(); }

    CEmberDlg dlg;
    std::vector<int> exitCodes;
};

} // namespace

TEST_F(CEmberDlgTest, FirstShowTitleSizeTrayAndQuit)
{
    run([this] {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Corvan游戏 Pelo盒"));
        EXPECT_EQ(dlg.size(), QSize(1024, 713));
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_LE(std::abs(dlg.geometry().center().x() - work.center().x()), 1);
        EXPECT_LE(std::abs(dlg.geometry().center().y() - work.center().y()), 1);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(CWndBase::mainWindow(), &dlg);

        ASSERT_NE(dlg.trayIcon(), nullptr);
        EXPECT_EQ(dlg.trayIcon()->toolTip(), QStringLiteral("Corvan游戏 Pelo盒"));
        QStringList texts;
        for (QAction* action : dlg.trayIcon()->contextMenu()->actions())
            texts << action->text();
        EXPECT_EQ(texts, (QStringList{ QStringLiteral("显示"), QStringLiteral("退出") }));
        EXPECT_EQ(dlg.findChild<QLabel*>(QString::number(CEmberDlg::VersionLabel))->text(), q("版本：0.1.0"));
    });
    EXPECT_EQ(exitCodes, std::vector<int>{ 0 });
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(CWndBase::mainWindow(), nullptr);
    EXPECT_TRUE(exists("setting.ini")); // the configuration was loaded and the cache path written
}

TEST_F(CEmberDlgTest, AutorunAndUpdateStartsStayInTheTray)
{
    for (const char* line : { "-autorun", "-update" }) {
        ProgramDirFixture program;
        IniProfile::writeString(program.file("setting.ini"), "PUBLISH", "QuitQuery", "1:1");
        CEmberDlg hidden;
        std::vector<int> codes;
        hidden.setExitFunction([&](int code) { codes.push_back(code); });
        hidden.setStartRequest(CommandLine(line).startRequest());
        QTimer::singleShot(0, &hidden, [&] {
            QCoreApplication::processEvents();
            EXPECT_FALSE(hidden.isVisible()) << line;
            EXPECT_TRUE(hidden.trayIcon()->isVisible() || !QSystemTrayIcon::isSystemTrayAvailable());
            EXPECT_TRUE(codes.empty());
            hidden.trayIcon()->contextMenu()->actions().at(0)->trigger(); // "显示"
            EXPECT_TRUE(hidden.isVisible()) << line;
            // The start used up the tray-hide request: closing now follows QuitQuery.
            hidden.close();
            EXPECT_EQ(codes, std::vector<int>{ 0 }) << line;
        });
        hidden.runModal();
    }
}

TEST_F(CEmberDlgTest, AnswersPingAndShowsUpdateStatus)
{
    run([this] {
        EXPECT_EQ(dlg.send(Msg::Ping), static_cast<LRESULT>(0x534B0000));
        const std::pair<WPARAM, const char*> cases[] = {
            { 0, "正在检查更新" },
            { static_cast<WPARAM>(-1), "已是最新版本" },
            { 0xFFFFFFFFu, "已是最新版本" }, // -1 from a 32-bit sender
            { 1, "升级成功" },
            { 7, "升级成功" },
        };
        for (const auto& [wParam, text] : cases) {
            dlg.send(Msg::UpdateStatus, wParam);
            EXPECT_EQ(status(), q(text)) << wParam;
        }
    });
}

TEST_F(CEmberDlgTest, ClosePathFollowsQuitQuery)
{
    struct Case
    {
        const char* quitQuery; // nullptr: missing
        std::optional<std::optional<bool>> answer; // the query dialog's answer, when it is asked
        bool quits, visibleAfter, asked;
    };
    const Case cases[] = {
        { "1:1", std::nullopt, true, false, false }, // quit without asking
        { "0:1", std::nullopt, false, false, false }, // hide without asking
        { nullptr, std::optional<bool>(), false, true, true }, // asked, cancelled: nothing
        { nullptr, std::optional<bool>(true), true, false, true }, // asked, quit
        { "0:0", std::optional<bool>(false), false, false, true }, // asked, hide
    };
    for (const Case& c : cases) {
        ProgramDirFixture program;
        if (c.quitQuery)
            IniProfile::writeString(program.file("setting.ini"), "PUBLISH", "QuitQuery", c.quitQuery);
        CEmberDlg main;
        std::vector<int> codes;
        bool asked = false;
        main.setExitFunction([&](int code) { codes.push_back(code); });
        if (c.answer) {
            main.setQuitQuery([&](bool) {
                asked = true;
                return *c.answer;
            });
        }
        QTimer::singleShot(0, &main, [&] {
            main.close();
            const bool quit = !codes.empty();
            EXPECT_EQ(quit, c.quits) << (c.quitQuery ? c.quitQuery : "missing");
            EXPECT_EQ(main.isVisible(), c.visibleAfter) << (c.quitQuery ? c.quitQuery : "missing");
            EXPECT_EQ(asked, c.asked);
            if (!quit)
                main.quit();
        });
        main.runModal();
    }
}

TEST_F(CEmberDlgTest, StaleUpdateFilesAreCleanedAtStart)
{
    write("update/update010204.exe");
    write("Oldupdate010203.exe");
    run([] {});
    EXPECT_FALSE(exists("update/update010204.exe"));
    EXPECT_FALSE(exists("Oldupdate010203.exe"));
}

TEST_F(CEmberDlgTest, ShellWiresShowRequestsAndOutsideMessages)
{
    const std::string name = "EmberGameShellTest-" + std::to_string(QCoreApplication::applicationPid()) + ".exe";
    SingleInstance instance(name);
    ASSERT_TRUE(instance.acquire());
    GuiStartupShell shell;
    std::vector<int> codes;
    shell.setMainWindowHook([&](CEmberDlg& main) {
        main.setExitFunction([&](int code) { codes.push_back(code); });
        QTimer::singleShot(0, &main, [&main, &name] {
            EXPECT_FALSE(main.isVisible());
            intptr_t answer = 0, internalAnswer = 7;
            bool shown = false, delivered = false, statusDelivered = false, internalAnswered = false;
            std::atomic<bool> done{ false };
            std::thread outside([&] {
                shown = SingleInstance::askFirstToShow(name, 3000);
                delivered = SingleInstance::sendMessage(name, Msg::Ping, 0, 0, &answer, 3000);
                statusDelivered = SingleInstance::sendMessage(name, Msg::UpdateStatus, -1, 0, nullptr, 3000);
                // The client's own messages are not for outside programs.
                internalAnswered = SingleInstance::sendMessage(name, Msg::HttpJobDone, 0, 0, &internalAnswer, 3000);
                done = true;
            });
            while (!done)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            outside.join();
            EXPECT_TRUE(shown);
            EXPECT_TRUE(delivered);
            EXPECT_EQ(answer, 0x534B0000);
            EXPECT_TRUE(statusDelivered);
            EXPECT_EQ(main.findChild<QLabel*>(QString::number(CEmberDlg::UpdateStatusLabel))->text(),
                      q("已是最新版本"));
            EXPECT_TRUE(internalAnswered);
            EXPECT_EQ(internalAnswer, 0);
            EXPECT_FALSE(main.hasTimer(CEmberDlg::DispatchTimer));
            EXPECT_TRUE(main.isVisible());
            main.quit();
        });
    });
    shell.runMainWindow(CommandLine("-autorun").startRequest(), instance);
    EXPECT_EQ(codes, std::vector<int>{ 0 });
}
