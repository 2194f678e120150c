#pragma once

#include "CommandLine.h"

#include <memory>
#include <string>

class SingleInstance;
class StartupShell;

// The application object: start-up in its fixed order, then the main window's life.
class CEmberApp
{
public:
    static constexpr const char* InstanceName = "EmberGame.exe";
    static constexpr const char* DumpBaseName = "PeloDump";
    static constexpr const char* FlashMissingText = "程序需要FLASH控件的支持,请您先安装FLASH控件!";

    enum class Outcome { NotRun, SecondCopy, UpdateHandedOver, MainWindowEnded };

    CEmberApp(StartupShell& shell, CommandLine commandLine, std::string instanceName = InstanceName);
    ~CEmberApp();

    // Runs start-up and, unless another copy runs or a staged update takes over, the main window.
    // Always false: there is no message loop left to run afterwards.
    bool initInstance();
    Outcome outcome() const { return m_outcome; }

    // Ruffle's files in the program directory's flash/ folder.
    static bool flashInstalled(const std::string& programDir);

private:
    StartupShell& m_shell;
    CommandLine m_commandLine;
    std::string m_instanceName;
    std::unique_ptr<SingleInstance> m_instance; // held for the life of the process
    Outcome m_outcome = Outcome::NotRun;
};
