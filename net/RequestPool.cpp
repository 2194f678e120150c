#include "RequestPool.h"

#include "HttpSession.h"
#include "core/Config.h"

RequestPool& RequestPool::instance()
{
    // Never destroyed: workers of records outside the pool may set `completed` until the end.
    static RequestPool* pool = new RequestPool;
    return *pool;
}

RequestPool::RequestPool()
{
    HttpSession::instance();
    for (auto& slot : m_slots) {
        slot = std::make_unique<Slot>();
        slot->request.attachPool(this);
    }
}

RequestPool::~RequestPool()
{
    Destroy();
}

void RequestPool::RegisterHandler(int key, ReplyHandler handler)
{
    m_handlers[key] = std::move(handler);
}

void RequestPool::Post(int key, const std::string& postData, const std::string& url, const std::string& localPath)
{
    if (!Config::instance().online.load())
        return;
    // Circular search after the slot handed out last, over the nine others only.
    for (int step = 1; step < SlotCount; ++step) {
        int index = (m_cursor + step) % SlotCount;
        Slot* slot = m_slots[index].get();
        if (!slot || slot->request.state.load(std::memory_order_acquire) != HttpRequest::Idle)
            continue;
        m_cursor = index;
        slot->key = key;
        slot->request.Start(url, localPath, 0, postData);
        return;
    }
}

void RequestPool::Dispatch()
{
    // Cleared before the walk: a job finishing during the walk sets it again and is not lost.
    completed.exchange(false, std::memory_order_acq_rel);
    for (auto& slot : m_slots) {
        if (!slot || !slot->request.succeeded())
            continue;
        auto handler = m_handlers.find(slot->key);
        if (handler != m_handlers.end() && handler->second) {
            ReplyHandler call = handler->second; // a handler may register others
            call(slot->request.response);
        }
        slot->request.doneCode.store(0);
        slot->request.state.store(HttpRequest::Idle);
    }
}

void RequestPool::Destroy()
{
    for (auto& slot : m_slots) {
        if (!slot)
            continue;
        slot->request.Stop();
        slot.reset();
    }
}

HttpRequest* RequestPool::slot(int index)
{
    if (index < 0 || index >= SlotCount || !m_slots[index])
        return nullptr;
    return &m_slots[index]->request;
}

int RequestPool::keyOf(int index) const
{
    if (index < 0 || index >= SlotCount || !m_slots[index])
        return 0;
    return m_slots[index]->key;
}
