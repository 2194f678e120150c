#include "ConnectivityProbe.h"

#include "Addresses.h"
#include "Config.h"
#include "platform/CWndBase.h"
#include "platform/Messages.h"

#include <curl/curl.h>
#include <mutex>
#include <thread>

namespace ConnectivityProbe {

namespace {
size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}
} // namespace

void start()
{
    std::thread([url = Addresses::instance().probeUrl] { run(url); }).detach();
}

int run(const std::string& url)
{
    Config::instance().online = check(url);
    CWndBase::postToMain(Msg::Connectivity, Msg::ProbeAnswer, 0);
    return 1;
}

bool check(const std::string& url, int timeoutMs)
{
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    CURL* curl = curl_easy_init();
    if (!curl)
        return false;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    const bool online = curl_easy_perform(curl) == CURLE_OK;
    curl_easy_cleanup(curl);
    return online;
}

} // namespace ConnectivityProbe
