#pragma once

#include "core/CommandLine.h"
#include "core/OnlineTimeStep.h"
#include "platform/CWndBase.h"
#include "update/DayCheck.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class CatalogueTreeHost;
class QEventLoop;
class QLabel;
class QMenu;
class QSystemTrayIcon;

// The client's one visible main window. Its modal run is the program's main loop; quitting ends
// the process.
class CEmberDlg : public QDialog, public CWndBase, private OnlineTimeHost
{
    Q_OBJECT

public:
    static constexpr const char* Title = "Corvan游戏 Pelo盒";
    static constexpr int TrayMenuShow = 1318;
    static constexpr int TrayMenuQuit = 1330;
    static constexpr int UpdateStatusLabel = 1007;
    static constexpr int VersionLabel = 1009;
    static constexpr int CaptionStrip = 47843;

    enum Timer { DayCheckTimer = 0, OnlineTimeTimer = 1, ProbeTimer = 3, DispatchTimer = 4 };
    static constexpr int DayCheckPeriodMs = 60000;
    static constexpr int OnlineTimePeriodMs = 6000;
    static constexpr int FirstProbeDelayMs = 100;
    static constexpr int ProbeRetryMs = 10000;
    static constexpr int DispatchDelayMs = 1000;

    explicit CEmberDlg(QWidget* parent = nullptr);
    ~CEmberDlg() override;

    // The start-hidden flags and the rest of the command line's request.
    void setStartRequest(const CommandLine::StartRequest& request);

    // Initialises the window, then runs its event loop until the main window ends.
    int runModal();

    void showMainWindow();
    void hideToTray();
    void quit();

    // The quit query of the close path: the preset choice (true = quit) in, the user's choice
    // out, nothing when cancelled. Without one the close path hides to the tray.
    using QuitQuery = std::function<std::optional<bool>(bool quitPreset)>;
    void setQuitQuery(QuitQuery query);
    // How the process ends (tests replace it).
    using ExitFunction = std::function<void(int)>;
    void setExitFunction(ExitFunction exit);

    QSystemTrayIcon* trayIcon() const { return m_tray; }
    bool trayHideRequested() const { return m_trayHideRequest; }

protected:
    LRESULT onMessage(uint32_t msg, WPARAM wParam, LPARAM lParam) override;
    void onTimer(int id) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void initDialog();
    void createControls();
    void createTrayIcon();
    void closePath();
    void onConnectivityAnswer();

    void rotateTextLink() override;
    void queueRequest(const std::string& url, int handlerKey) override;

    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_trayMenu = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_updateStatus = nullptr;
    QEventLoop* m_loop = nullptr;
    std::unique_ptr<CatalogueTreeHost> m_catalogue; // the three category trees

    bool m_autorunStart = false;
    bool m_updateStart = false;
    bool m_trayHideRequest = false;
    bool m_firstProbePending = true;
    bool m_firstOnlinePending = true;
    int m_probeRetryMs = FirstProbeDelayMs;

    OnlineTimeStep m_onlineTime;
    DayCheck m_dayCheck;
    QuitQuery m_quitQuery;
    ExitFunction m_exit;
};
