#include "CWndBase.h"

#include <QTimer>

#include <atomic>

namespace {
std::atomic<CWndBase*> s_mainWindow{nullptr};
}

CWndBase::CWndBase()
    : m_pump(std::make_unique<QObject>())
{
}

CWndBase::~CWndBase()
{
    CWndBase* self = this;
    s_mainWindow.compare_exchange_strong(self, nullptr);
}

CWndBase* CWndBase::mainWindow()
{
    return s_mainWindow.load();
}

void CWndBase::setMainWindow(CWndBase* window)
{
    s_mainWindow.store(window);
}

void CWndBase::postToMain(uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    if (CWndBase* window = s_mainWindow.load())
        window->post(msg, wParam, lParam);
}

LRESULT CWndBase::send(uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    return onMessage(msg, wParam, lParam);
}

void CWndBase::post(uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    QMetaObject::invokeMethod(
        m_pump.get(), [this, msg, wParam, lParam] { onMessage(msg, wParam, lParam); }, Qt::QueuedConnection);
}

void CWndBase::setTimer(int id, int ms)
{
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(m_pump.get());
        QObject::connect(timer, &QTimer::timeout, m_pump.get(), [this, id] { onTimer(id); });
    }
    timer->start(ms);
}

void CWndBase::killTimer(int id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    m_timers.erase(it);
}

bool CWndBase::hasTimer(int id) const
{
    return m_timers.count(id) != 0;
}

LRESULT CWndBase::onMessage(uint32_t, WPARAM, LPARAM)
{
    return 0;
}

void CWndBase::onTimer(int)
{
}
