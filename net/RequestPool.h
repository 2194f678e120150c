#pragma once

#include "HttpRequest.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

// Handler keys of pooled requests; the posting side owns the meaning of the reply.
namespace RequestKey {
inline constexpr int Discard = 0;
inline constexpr int Advert = 1;
inline constexpr int TextLinks = 2;
inline constexpr int Notice = 3;
inline constexpr int ClientStarted = 4;
inline constexpr int Logon = 5;
inline constexpr int CategoryTree = 7;
inline constexpr int UserInfo = 8;
inline constexpr int OpenGame = 12;
inline constexpr int AutoDownloads = 13;
inline constexpr int GameInfo = 14;
} // namespace RequestKey

using ReplyHandler = std::function<void(const std::string& reply)>;

// Ten reusable request records whose replies go, on the user-interface thread, to the handler
// registered for the key they were posted with. Every member but `completed` belongs to the
// user-interface thread.
class RequestPool
{
public:
    static constexpr int SlotCount = 10;

    // The process-wide pool; the first call also opens the shared internet connection.
    static RequestPool& instance();

    RequestPool(); // Create
    ~RequestPool(); // Destroy
    RequestPool(const RequestPool&) = delete;
    RequestPool& operator=(const RequestPool&) = delete;

    void RegisterHandler(int key, ReplyHandler handler);
    // Starts the job on the first idle slot after the cursor's, never the cursor's own; dropped
    // silently when offline or when none of those nine is idle.
    void Post(int key, const std::string& postData, const std::string& url, const std::string& localPath = {});
    // Hands every finished reply to its key's handler and frees those slots.
    void Dispatch();
    // Stops every slot's job and frees the slots; the pool takes no job afterwards.
    void Destroy();

    int cursor() const { return m_cursor; }
    // Null after Destroy.
    HttpRequest* slot(int index);
    int keyOf(int index) const;

    // Set by any worker whose job succeeded (pooled or not), cleared by Dispatch.
    std::atomic<bool> completed{ false };

private:
    struct Slot
    {
        HttpRequest request;
        int32_t key = 0;
    };

    std::array<std::unique_ptr<Slot>, SlotCount> m_slots;
    int m_cursor = 0;
    std::map<int, ReplyHandler> m_handlers;
};
