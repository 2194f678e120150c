#pragma once

#include "core/StartupShell.h"

#include <functional>

// The window side of start-up: the skin load and the host dialog.
class GuiStartupShell : public StartupShell
{
public:
    using SkinLoader = std::function<void()>;
    void setSkinLoader(SkinLoader loader) { m_skinLoader = std::move(loader); }

    void loadSkin() override;
    void runMainWindow(const CommandLine::StartRequest& request, SingleInstance& instance) override;

private:
    SkinLoader m_skinLoader;
};
