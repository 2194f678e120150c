#pragma once

#include <string>

// Decides whether the client is online: a short HTTP request to the probe address on a worker
// thread of its own, which stores the answer in the configuration's online flag and posts the
// connectivity answer (wParam 123) to the main window.
namespace ConnectivityProbe {

inline constexpr int TimeoutMs = 3000;

// Starts the probe thread (detached) for Addresses::instance().probeUrl.
void start();
// The thread body: probe, store, post. Returns 1.
int run(const std::string& url);
// True when an HTTP answer (any status) arrived within the time-out.
bool check(const std::string& url, int timeoutMs = TimeoutMs);

} // namespace ConnectivityProbe
