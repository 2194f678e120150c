#pragma once

#include "CommandLine.h"

class SingleInstance;

// The window side of start-up, kept out of the GUI-free start-up sequence.
class StartupShell
{
public:
    virtual ~StartupShell() = default;

    // The skin load at start-up.
    virtual void loadSkin() = 0;
    // Builds the invisible host dialog, hands the start request to the main window and runs it
    // until it ends. The instance's show requests and outside messages go to the main window.
    virtual void runMainWindow(const CommandLine::StartRequest& request, SingleInstance& instance) = 0;
};
