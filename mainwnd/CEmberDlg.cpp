#include "CEmberDlg.h"

#include "catalogue/CatalogueStartup.h"
#include "catalogue/RecordTrees.h"
#include "catalogue/gui/CatalogueTreeHost.h"
#include "core/Config.h"
#include "core/ConnectivityProbe.h"
#include "net/HttpSession.h"
#include "net/RequestPool.h"
#include "platform/FileOps.h"
#include "platform/Gbk.h"
#include "platform/Messages.h"
#include "update/UpdateFiles.h"
#include "update/VersionFile.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const UpdatedBalloon = "已经升级到最新版本！";

QString q(const char* gbk)
{
    return Gbk::toQString(gbk);
}

QIcon plainIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xF0, 0x7A, 0x1E));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(1, 1, 30, 30);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(20);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("P"));
    return QIcon(pixmap);
}

void endProcess(int code)
{
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace

CEmberDlg::CEmberDlg(QWidget* parent)
    : QDialog(parent)
    , m_onlineTime(*this)
    , m_dayCheck(FileOps::programDir())
    , m_exit(endProcess)
{
    setObjectName(QStringLiteral("CEmberDlg"));
}

CEmberDlg::~CEmberDlg() = default;

void CEmberDlg::setStartRequest(const CommandLine::StartRequest& request)
{
    m_autorunStart = request.autorun;
    m_updateStart = request.justUpdated;
}

void CEmberDlg::setQuitQuery(QuitQuery query)
{
    m_quitQuery = std::move(query);
}

void CEmberDlg::setExitFunction(ExitFunction exit)
{
    m_exit = std::move(exit);
}

int CEmberDlg::runModal()
{
    // A QDialog's exec() would end when the window hides to the tray; the main window's loop
    // must run until it quits.
    initDialog();
    QEventLoop loop;
    m_loop = &loop;
    const int result = loop.exec();
    m_loop = nullptr;
    return result;
}

void CEmberDlg::initDialog()
{
    CWndBase::setMainWindow(this);
    setWindowIcon(plainIcon());

    Config& config = Config::instance();
    config.load();
    CatalogueStartup::load();

    const QSize size(config.layout.mainWidth, config.layout.mainHeight);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size);
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, work));

    createControls();
    setWindowTitle(q(Title));
    m_catalogue->refillCatalogueTree();

    createTrayIcon();
    hideToTray();
    // Started by autorun or the updater it stays in the tray (hideToTray above), as the
    // tray-hide request with a posted close would leave it; otherwise it shows itself.
    if (!m_autorunStart && !m_updateStart)
        showMainWindow();
    if (m_updateStart && m_tray)
        m_tray->showMessage(q(Title), q(UpdatedBalloon), QSystemTrayIcon::Information, 15000);

    UpdateFiles::cleanStaleFiles(config.programDir());
    setTimer(ProbeTimer, m_probeRetryMs);
    CatalogueStartup::registerHandlers(RequestPool::instance());
}

void CEmberDlg::createControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 0);
    // The caption strip carries the title inside the window, as the skinned frame will.
    auto* caption = new QLabel(q(Title), this);
    caption->setObjectName(QString::number(CaptionStrip));
    QFont font = caption->font();
    font.setBold(true);
    font.setPixelSize(14);
    caption->setFont(font);
    layout->addWidget(caption);
    // The left column's category trees; the left tab host takes them over when it arrives.
    auto* middle = new QHBoxLayout;
    auto* trees = new QTabWidget(this);
    m_catalogue = std::make_unique<CatalogueTreeHost>(trees);
    trees->addTab(m_catalogue->gamesTree(), q("小游戏"));
    trees->addTab(m_catalogue->communityTree(), q("社区"));
    trees->addTab(m_catalogue->localTree(), q("本地"));
    middle->addWidget(trees);
    middle->addStretch(1);
    layout->addLayout(middle, 1);
    auto* status = new QHBoxLayout;
    m_versionLabel = new QLabel(q("版本：") + Gbk::toQString(VersionFile::versionText(FileOps::programDir())), this);
    m_versionLabel->setObjectName(QString::number(VersionLabel));
    m_versionLabel->setFixedWidth(120);
    m_updateStatus = new QLabel(this);
    m_updateStatus->setObjectName(QString::number(UpdateStatusLabel));
    m_updateStatus->setFixedWidth(120);
    status->addWidget(m_versionLabel);
    status->addWidget(m_updateStatus);
    status->addStretch(1);
    layout->addLayout(status);
}

void CEmberDlg::createTrayIcon()
{
    m_trayMenu = new QMenu(this);
    QAction* show = m_trayMenu->addAction(q("显示"));
    show->setObjectName(QString::number(TrayMenuShow));
    connect(show, &QAction::triggered, this, &CEmberDlg::showMainWindow);
    QAction* quitAction = m_trayMenu->addAction(q("退出"));
    quitAction->setObjectName(QString::number(TrayMenuQuit));
    connect(quitAction, &QAction::triggered, this, &CEmberDlg::quit);

    m_tray = new QSystemTrayIcon(windowIcon(), this);
    m_tray->setToolTip(q(Title));
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            showMainWindow();
    });
}

void CEmberDlg::showMainWindow()
{
    showNormal();
    raise();
    activateWindow();
}

void CEmberDlg::hideToTray()
{
    if (m_tray)
        m_tray->show();
    hide();
}

void CEmberDlg::quit()
{
    // Running transfers end before the window goes; then the shared connection is released.
    for (DownloadList::Pending& pending : RecordTrees::instance().downloads.pending) {
        if (pending.transfer)
            pending.transfer->stop();
    }
    RequestPool::instance().Destroy();
    HttpSession::instance().release();
    if (m_tray)
        m_tray->hide();
    hide();
    CWndBase::setMainWindow(nullptr);
    if (m_loop)
        m_loop->exit(0);
    if (m_exit)
        m_exit(0);
}

void CEmberDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    closePath();
}

void CEmberDlg::reject()
{
    // Esc does not close the main window.
}

void CEmberDlg::closePath()
{
    if (m_trayHideRequest) {
        hideToTray();
        m_trayHideRequest = false;
        return;
    }
    const auto [quitChoice, remember] = Config::splitPair(Config::instance().readSetting("QuitQuery", "0:0"));
    if (remember == 0) {
        if (!m_quitQuery) {
            hideToTray();
            return;
        }
        const std::optional<bool> choice = m_quitQuery(quitChoice == 1);
        if (!choice)
            return;
        if (*choice) {
            quit();
            return;
        }
    } else if (quitChoice == 1) {
        quit();
        return;
    }
    hideToTray();
}

LRESULT CEmberDlg::onMessage(uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case Msg::Ping:
        return Msg::PingAnswer;
    case Msg::UpdateStatus: {
        // The updater's -1 may arrive as a 32-bit value.
        const auto status = static_cast<int32_t>(wParam);
        m_updateStatus->setText(status == 0 ? q("正在检查更新") : status == -1 ? q("已是最新版本") : q("升级成功"));
        return 0;
    }
    case Msg::Connectivity:
        onConnectivityAnswer();
        return 0;
    case Msg::HttpJobDone:
        // Replies finishing less than a second apart are handed out together.
        setTimer(DispatchTimer, DispatchDelayMs);
        return 0;
    default:
        return CWndBase::onMessage(msg, wParam, lParam);
    }
}

void CEmberDlg::onConnectivityAnswer()
{
    const bool online = Config::instance().online;
    m_firstProbePending = false;
    if (!m_firstOnlinePending && online)
        return;
    if (m_firstOnlinePending && online) {
        m_firstOnlinePending = false;
        setTimer(DayCheckTimer, DayCheckPeriodMs);
        setTimer(OnlineTimeTimer, OnlineTimePeriodMs);
        CatalogueStartup::onFirstOnline();
        return;
    }
    m_probeRetryMs = ProbeRetryMs;
    setTimer(ProbeTimer, m_probeRetryMs);
}

void CEmberDlg::onTimer(int id)
{
    switch (id) {
    case DayCheckTimer:
        m_dayCheck.tick();
        break;
    case OnlineTimeTimer:
        m_onlineTime.tick();
        CatalogueStartup::onTimerTick();
        break;
    case DispatchTimer:
        CWndBase::killTimer(DispatchTimer);
        if (RequestPool::instance().completed)
            RequestPool::instance().Dispatch();
        break;
    case ProbeTimer:
        CWndBase::killTimer(ProbeTimer);
        if (!Config::instance().online)
            ConnectivityProbe::start();
        break;
    default:
        break;
    }
}

void CEmberDlg::rotateTextLink() { }

void CEmberDlg::queueRequest(const std::string& url, int handlerKey)
{
    RequestPool::instance().Post(handlerKey, "", url);
}
