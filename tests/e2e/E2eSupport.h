#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

// A private X server for one test.
class XServer
{
public:
    XServer();
    ~XServer();
    bool ok() const { return !m_display.empty(); }
    const std::string& display() const { return m_display; }

    // Ids of the top-level windows whose name contains the text, and whether one is mapped.
    bool windowViewable(const std::string& nameContains) const;

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// A program directory of its own holding a copy of the built client.
class ProgramDir
{
public:
    ProgramDir();
    std::string path() const; // with a trailing '/'
    std::string file(const std::string& name) const { return path() + name; }
    void write(const std::string& name, const std::string& bytes = "x") const;
    bool exists(const std::string& name) const;
    std::string read(const std::string& name) const;

    // The client's environment: private runtime and home folders, a probe that stays local.
    QProcessEnvironment environment(const XServer* x = nullptr) const;
    // The runtime folder the client's single-instance socket lives in.
    std::string runtimeDir() const;

    std::unique_ptr<QProcess> start(const QStringList& args, const XServer* x = nullptr) const;

private:
    QTemporaryDir m_dir;
};

// Asks the running client for its ping answer over the outside-message line.
bool clientAnswers(const ProgramDir& dir, int timeoutMs = 10000);

// Adopts orphaned descendants (the crash apology box), so they can be found and ended.
void becomeSubreaper();
// Ends and reaps the children of this process that run exePath and are not in 'keep'.
void endAdoptedChildren(const std::string& exePath, const std::vector<qint64>& keep = {});
