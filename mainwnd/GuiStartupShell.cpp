#include "GuiStartupShell.h"

#include "CMainDlg.h"
#include "platform/Messages.h"
#include "platform/SingleInstance.h"

void GuiStartupShell::loadSkin()
{
    if (m_skinLoader)
        m_skinLoader();
}

void GuiStartupShell::runMainWindow(const CommandLine::StartRequest& request, SingleInstance& instance)
{
    CMainDlg host;
    CEmberDlg& main = host.emberDlg();
    main.setStartRequest(request);
    QObject::connect(&instance, &SingleInstance::showRequested, &main, &CEmberDlg::showMainWindow);
    // Only the two messages meant for outside programs get through: the others carry pointers or
    // stand for the client's own events, which no other process may fake.
    instance.setMessageHandler([&main](uint32_t msg, intptr_t wParam, intptr_t lParam) -> intptr_t {
        if (msg != Msg::Ping && msg != Msg::UpdateStatus)
            return 0;
        return main.send(msg, static_cast<WPARAM>(wParam), lParam);
    });
    if (m_mainWindowHook)
        m_mainWindowHook(main);
    host.run();
    instance.setMessageHandler(nullptr);
}
