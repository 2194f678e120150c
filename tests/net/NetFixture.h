#pragma once

#include "NetTestSupport.h"
#include "core/Addresses.h"
#include "core/Config.h"
#include "net/HttpSession.h"
#include "platform/FileOps.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

// Online, a program folder of its own (for setting.ini), the portal on loopback, default time-outs
// and no download cap unless a test sets one.
class NetFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static TempDir* programDir = new TempDir;
        FileOps::setProgramDirForTests(programDir->path());
        setenv("PELO_PORTAL_HOST", "http://127.0.0.1", 1);
        // The servers are on loopback; a proxy from the environment must not stand in between.
        for (const char* name : { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
            unsetenv(name);
        Addresses::reload();
    }

    void SetUp() override
    {
        Config::instance().online = true;
        HttpSession::instance().setTimeoutMsForTests(HttpSession::DefaultTimeoutMs);
        HttpSession::instance().setCaFileForTests({});
        Config::instance().writeSetting("DownloadLimit", "0");
    }

    void TearDown() override { Config::instance().online = true; }

    static bool waitUntil(const std::function<bool()>& done, int ms)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    static double secondsSince(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};
