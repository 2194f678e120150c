#include "SingleInstance.h"

#include "Gbk.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr qint64 MaxLine = 256;
constexpr int IdleClientMs = 5000;

// The runtime folder is private to the user, so the names cannot be taken by someone else.
QString baseName(const std::string& name)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QStringLiteral("/tmp");
    QString safe = Gbk::toQString(name);
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    const passwd* pw = ::getpwuid(::getuid());
    const QString user = pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::getuid());
    return dir + QLatin1Char('/') + safe + QLatin1Char('-') + user;
}

QString socketName(const std::string& name)
{
    return baseName(name) + QLatin1String(".socket");
}

bool parseNumber(const QByteArray& text, long long& value)
{
    const char* begin = text.constData();
    const char* end = begin + text.size();
    int base = 10;
    bool negative = false;
    if (begin != end && *begin == '-') {
        negative = true;
        ++begin;
    }
    if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
        base = 16;
        begin += 2;
    }
    unsigned long long magnitude = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, magnitude, base);
    if (ec != std::errc() || ptr != end || begin == end)
        return false;
    value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
}

// One request line, one answer line.
bool request(const std::string& name, const QByteArray& line, QByteArray& answer, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(socketName(name));
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return false;
    socket.write(line);
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
        return false;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    answer = socket.readLine(MaxLine).trimmed();
    return true;
}

} // namespace

struct SingleInstance::Private
{
    std::string name;
    int lockFd = -1;
    QLocalServer* server = nullptr;
    Handler handler;
};

SingleInstance::SingleInstance(std::string name, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->name = std::move(name);
}

SingleInstance::~SingleInstance()
{
    if (d->server)
        d->server->close();
    // The lock file stays: removing it would race with a copy that is just opening it.
    if (d->lockFd >= 0)
        ::close(d->lockFd);
}

bool SingleInstance::acquire()
{
    if (d->server)
        return true;
    const QByteArray lockPath = (baseName(d->name) + QLatin1String(".lock")).toLocal8Bit();
    // Close-on-exec, so that programs we start never hold our lock after we are gone.
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        if (held)
            return false;
    } else if (fd >= 0) {
        d->lockFd = fd;
    }
    // Without a lock the socket decides: a copy that answers is alive.
    if (d->lockFd < 0) {
        QByteArray answer;
        if (request(d->name, "PING\n", answer, 200))
            return false;
    }

    const QString socket = socketName(d->name);
    QLocalServer::removeServer(socket); // left by a copy that died; we hold the lock
    d->server = new QLocalServer(this);
    d->server->setSocketOptions(QLocalServer::UserAccessOption);
    d->server->listen(socket);
    connect(d->server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = d->server->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            QTimer::singleShot(IdleClientMs, client, [client] { client->abort(); });
            QPointer<QLocalSocket> guard(client);
            connect(client, &QLocalSocket::readyRead, this, [this, guard] {
                while (guard && guard->canReadLine()) {
                    const QByteArray line = guard->readLine(MaxLine).trimmed();
                    const QList<QByteArray> parts = line.split(' ');
                    if (line == "SHOW") {
                        guard->write("OK\n");
                        guard->flush();
                        emit showRequested();
                    } else if (line == "PING") {
                        guard->write("OK\n");
                    } else if (long long m = 0, w = 0, l = 0; parts.size() == 4 && parts[0] == "MSG"
                               && parseNumber(parts[1], m) && parseNumber(parts[2], w) && parseNumber(parts[3], l)) {
                        const intptr_t result = d->handler ? d->handler(static_cast<uint32_t>(m), w, l) : 0;
                        if (guard)
                            guard->write(QByteArray::number(static_cast<qlonglong>(result)) + '\n');
                    } else {
                        guard->write("ERR\n");
                    }
                }
                if (guard && guard->bytesAvailable() > MaxLine)
                    guard->abort(); // a line that never ends
            });
        }
    });
    return true;
}

bool SingleInstance::askFirstToShow(const std::string& name, int timeoutMs)
{
    QByteArray answer;
    return request(name, "SHOW\n", answer, timeoutMs) && answer == "OK";
}

bool SingleInstance::sendMessage(const std::string& name, uint32_t msg, intptr_t wParam, intptr_t lParam,
                                 intptr_t* result, int timeoutMs)
{
    const QByteArray line = "MSG " + QByteArray::number(msg) + ' ' + QByteArray::number(static_cast<qlonglong>(wParam))
        + ' ' + QByteArray::number(static_cast<qlonglong>(lParam)) + '\n';
    QByteArray answer;
    long long value = 0;
    if (!request(name, line, answer, timeoutMs) || !parseNumber(answer, value))
        return false;
    if (result)
        *result = static_cast<intptr_t>(value);
    return true;
}

void SingleInstance::setMessageHandler(Handler handler)
{
    d->handler = std::move(handler);
}
