#pragma once

#include <QObject>

#include <cstdint>
#include <map>
#include <memory>

class QTimer;

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// The message model of the windows on Qt's event loop: a window (a QWidget elsewhere) also derives
// from CWndBase and handles its private messages and numbered timers in one virtual handler.
// send() calls the handler directly; post() queues it and is safe from any thread. Posts to a
// window that is destroyed before they run are dropped.
class CWndBase
{
public:
    CWndBase();
    virtual ~CWndBase();
    CWndBase(const CWndBase&) = delete;
    CWndBase& operator=(const CWndBase&) = delete;

    LRESULT send(uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0);
    void post(uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0);

    // A repeating timer; setting an existing id restarts it with the new interval.
    void setTimer(int id, int ms);
    void killTimer(int id);
    bool hasTimer(int id) const;

    // The process-wide main window: worker threads reach it only by posting to it.
    static CWndBase* mainWindow();
    static void setMainWindow(CWndBase* window);
    static void postToMain(uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0);

protected:
    virtual LRESULT onMessage(uint32_t msg, WPARAM wParam, LPARAM lParam);
    virtual void onTimer(int id);

private:
    std::unique_ptr<QObject> m_pump; // context object of queued posts and parent of the timers
    std::map<int, QTimer*> m_timers;
};
