#include "GuiStartupShell.h"
#include "core/Addresses.h"
#include "core/CEmberApp.h"
#include "core/Config.h"
#include "dialogs/CSkinLoader.h"
#include "platform/CrashApology.h"
#include "platform/CrashHandler.h"
#include "platform/QtUserDialogs.h"

#include <QApplication>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    // The apology box of a crashed copy runs in a child process started as this program.
    if (CrashApology::runIfRequested(argc, argv))
        return 0;

    // The embedded browser refuses its sandbox as root.
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);

    // What the program builds while it loads.
    Addresses::instance();
    Config::instance();
    CrashHandler::install(CEmberApp::DumpBaseName);

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    UserDialogs::setInstance(std::make_unique<QtUserDialogs>());

    GuiStartupShell shell;
    shell.setSkinLoader([] { CSkinLoader::startUp(); });

    CEmberApp theApp(shell, CommandLine::fromArgs(argc, argv));
    theApp.initInstance();
    return 0;
}
