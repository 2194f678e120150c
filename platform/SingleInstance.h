#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;

// One copy at a time: a lock file plus a local socket, both named after the instance name
// ("EmberGame.exe"). The first copy listens; a second copy asks it to show its main window and
// exits. A lock or socket left by a crashed copy never blocks a new start (the kernel drops a dead
// process's lock; a socket nobody answers is removed).
//
// The same socket carries the outside-message line: a line "MSG <number> <wParam> <lParam>\n"
// is delivered to outsideMessage() and answered with the handler's result as "<result>\n".
// "SHOW\n" asks for the main window.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(std::string name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only copy; it then listens on the socket.
    bool acquire();

    // From a second copy: ask the first to show itself. False when nobody answered in time.
    static bool askFirstToShow(const std::string& name, int timeoutMs = 1000);
    // From an outside program: deliver a message, wait for the answer. False on no answer.
    static bool sendMessage(const std::string& name, uint32_t msg, intptr_t wParam, intptr_t lParam,
                            intptr_t* result = nullptr, int timeoutMs = 1000);

    // Answers outside messages; the default answers 0. Runs on the thread of this object.
    using Handler = std::function<intptr_t(uint32_t msg, intptr_t wParam, intptr_t lParam)>;
    void setMessageHandler(Handler handler);

signals:
    void showRequested();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
