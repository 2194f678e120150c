#include "Launcher.h"

#include "FileOps.h"
#include "Gbk.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QUrl>
#include <mutex>

namespace {

std::mutex s_mutex;
Launcher::Recorder s_recorder;

// True when a recorder took the request; 'result' is then its answer.
bool recorded(const Launcher::Request& request, bool& result)
{
    Launcher::Recorder recorder;
    {
        std::lock_guard lock(s_mutex);
        recorder = s_recorder;
    }
    if (!recorder)
        return false;
    result = recorder(request);
    return true;
}

bool hasScheme(const std::string& target)
{
    const size_t colon = target.find(':');
    if (colon == std::string::npos || colon < 2) // "C:" style drive letters are no scheme
        return false;
    for (size_t i = 0; i < colon; ++i) {
        const char c = target[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
              || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))))
            return false;
    }
    return true;
}

} // namespace

namespace Launcher {

bool startProgram(const std::string& path, const std::vector<std::string>& args)
{
    if (!FileOps::exists(path) || FileOps::isDirectory(path))
        return false;
    bool result = false;
    if (recorded(Request{ Request::Program, path, args }, result))
        return result;
    QStringList arguments;
    for (const std::string& arg : args)
        arguments << Gbk::toQString(arg);
    // An absolute name, so that a bare "update.exe" is never looked up on PATH.
    const QString program = QFileInfo(QString::fromStdString(FileOps::nativePath(path))).absoluteFilePath();
    return QProcess::startDetached(program, arguments);
}

bool openDocument(const std::string& urlOrPath)
{
    if (urlOrPath.empty())
        return false;
    const bool isUrl = hasScheme(urlOrPath);
    if (!isUrl && !FileOps::exists(urlOrPath))
        return false;
    bool result = false;
    if (recorded(Request{ Request::Document, urlOrPath, {} }, result))
        return result;
    const QUrl url = isUrl ? QUrl(Gbk::toQString(urlOrPath), QUrl::TolerantMode)
                           : QUrl::fromLocalFile(QString::fromStdString(FileOps::nativePath(urlOrPath)));
    if (!url.isValid())
        return false;
    // GUI-free programs have no desktop services of their own: the desktop's opener does the same.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QProcess::startDetached(QStringLiteral("xdg-open"), { url.toString(QUrl::FullyEncoded) });
    return QDesktopServices::openUrl(url);
}

void setRecorder(Recorder recorder)
{
    std::lock_guard lock(s_mutex);
    s_recorder = std::move(recorder);
}

} // namespace Launcher
