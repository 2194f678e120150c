#include "CEmberApp.h"

#include "Addresses.h"
#include "Config.h"
#include "StartupShell.h"
#include "platform/CrashHandler.h"
#include "platform/FileOps.h"
#include "platform/Launcher.h"
#include "platform/SingleInstance.h"
#include "platform/UserDialogs.h"
#include "update/UpdateFiles.h"

CEmberApp::CEmberApp(StartupShell& shell, CommandLine commandLine, std::string instanceName)
    : m_shell(shell)
    , m_commandLine(std::move(commandLine))
    , m_instanceName(std::move(instanceName))
{
}

CEmberApp::~CEmberApp() = default;

bool CEmberApp::initInstance()
{
    // 1. Crash handler with its final dump name.
    CrashHandler::install(FileOps::programDir() + DumpBaseName);

    // 2. Single instance: a second copy asks the first to show itself and ends.
    m_instance = std::make_unique<SingleInstance>(m_instanceName);
    if (!m_instance->acquire()) {
        SingleInstance::askFirstToShow(m_instanceName);
        m_instance.reset();
        m_outcome = Outcome::SecondCopy;
        return false;
    }

    // 3. Program directory.
    const std::string programDir = FileOps::programDir();

    // 4. A newer staged installer hands over to the updater.
    if (!m_commandLine.contains("-update") && UpdateFiles::takeOverStagedInstallers(programDir)) {
        Launcher::startProgram(programDir + UpdateFiles::Updater, { Keyword::InstallUpdate });
        m_outcome = Outcome::UpdateHandedOver;
        return false;
    }

    // 5. The service program; a missing one changes nothing.
    Launcher::startProgram(programDir + "Ziredevi.exe", { "-install" });

    // 6. Flash player.
    if (!flashInstalled(programDir))
        UserDialogs::instance().messageBox(FlashMissingText, "", UserDialogs::Ok);

    // 7. Skin.
    m_shell.loadSkin();

    // 8. The start request for the main window and the configuration.
    const CommandLine::StartRequest request = m_commandLine.startRequest();
    if (request.directGame) {
        Config& config = Config::instance();
        config.directGame = true;
        config.directGameName = request.gameName;
        config.directGameUrl = request.gameUrl;
    }

    // 9. The host dialog runs the main window; tear down when it returns.
    m_shell.runMainWindow(request, *m_instance);
    m_outcome = Outcome::MainWindowEnded;
    CrashHandler::release();
    return false;
}

bool CEmberApp::flashInstalled(const std::string& programDir)
{
    return FileOps::exists(programDir + "flash/ruffle.js");
}
