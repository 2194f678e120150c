#pragma once

#include "core/StartupShell.h"

#include <functional>

class CEmberDlg;

// The window side of start-up: the skin load and the host dialog.
class GuiStartupShell : public StartupShell
{
public:
    using SkinLoader = std::function<void()>;
    void setSkinLoader(SkinLoader loader) { m_skinLoader = std::move(loader); }
    // Called with the main window before it runs (wiring of later parts, tests).
    using MainWindowHook = std::function<void(CEmberDlg&)>;
    void setMainWindowHook(MainWindowHook hook) { m_mainWindowHook = std::move(hook); }

    void loadSkin() override;
    void runMainWindow(const CommandLine::StartRequest& request, SingleInstance& instance) override;

private:
    SkinLoader m_skinLoader;
    MainWindowHook m_mainWindowHook;
};
