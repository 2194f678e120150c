#include "E2eSupport.h"

#include "platform/Messages.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

} // namespace

XServer::XServer()
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        ::close(fds[0]);
        const int devnull = ::open("/dev/null", O_RDWR);
        dup2(devnull, 1);
        dup2(devnull, 2);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (!number.empty())
        m_display = ":" + number;
}

XServer::~XServer()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

bool XServer::windowViewable(const std::string& nameContains) const
{
    const std::string tree = run("DISPLAY=" + m_display + " xwininfo -root -tree 2>/dev/null");
    std::istringstream lines(tree);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find(nameContains) == std::string::npos)
            continue;
        const size_t at = line.find("0x");
        if (at == std::string::npos)
            continue;
        const std::string id = line.substr(at, line.find(' ', at) - at);
        const std::string info = run("DISPLAY=" + m_display + " xwininfo -id " + id + " 2>/dev/null");
        if (info.find("IsViewable") != std::string::npos)
            return true;
    }
    return false;
}

ProgramDir::ProgramDir()
{
    QFile::copy(QStringLiteral(PELO_EMBERGAME), m_dir.filePath(QStringLiteral("EmberGame")));
    QFile(m_dir.filePath(QStringLiteral("EmberGame")))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The Flash check only looks for the player's script.
    write("flash/ruffle.js", "// player\n");
    QDir(m_dir.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir(m_dir.path()).mkpath(QStringLiteral("home"));
}

std::string ProgramDir::path() const
{
    return m_dir.path().toStdString() + '/';
}

void ProgramDir::write(const std::string& name, const std::string& bytes) const
{
    const std::string p = file(name);
    QDir().mkpath(QString::fromStdString(p.substr(0, p.rfind('/'))));
    std::ofstream(p, std::ios::binary) << bytes;
}

bool ProgramDir::exists(const std::string& name) const
{
    return QFile::exists(QString::fromStdString(file(name)));
}

std::string ProgramDir::read(const std::string& name) const
{
    std::ifstream in(file(name), std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

std::string ProgramDir::runtimeDir() const
{
    return file("runtime");
}

QProcessEnvironment ProgramDir::environment(const XServer* x) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtimeDir()));
    env.insert(QStringLiteral("HOME"), QString::fromStdString(file("home")));
    env.insert(QStringLiteral("PELO_PROBE_URL"), QStringLiteral("http://127.0.0.1:1/"));
    if (x) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(x->display()));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    return env;
}

std::unique_ptr<QProcess> ProgramDir::start(const QStringList& args, const XServer* x) const
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment(x));
    process->setWorkingDirectory(QString::fromStdString(path()));
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(QString::fromStdString(file("EmberGame")), args);
    process->waitForStarted(5000);
    return process;
}

bool clientAnswers(const ProgramDir& dir, int timeoutMs)
{
    // The socket lives in the runtime folder the client was given.
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir.runtimeDir()));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        intptr_t answer = 0;
        if (SingleInstance::sendMessage("EmberGame.exe", Msg::Ping, 0, 0, &answer, 500) && answer == Msg::PingAnswer)
            return true;
        QThread::msleep(50);
    }
    return false;
}

void becomeSubreaper()
{
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

void endAdoptedChildren(const std::string& exePath, const std::vector<qint64>& keep)
{
    const pid_t self = getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) != 2 || ppid != self)
            continue;
        if (std::find(keep.begin(), keep.end(), pid) != keep.end())
            continue;
        char exe[4096];
        const ssize_t n = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), exe, sizeof exe - 1);
        if (n <= 0 || std::string(exe, static_cast<size_t>(n)) != exePath)
            continue;
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}
