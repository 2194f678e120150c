#pragma once

#include "tests/support/TestServer.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

// The portal's game-information endpoint and an assets host on one loopback port.
class LoopbackPortal
{
public:
    LoopbackPortal()
    {
        m_server.http().Get("/pcpage/index.php", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            if (req.get_param_value("action") == "autodown") {
                res.set_content(m_downloadList, "text/plain");
                return;
            }
            const int id = std::atoi(req.get_param_value("contentid").c_str());
            m_requested.push_back(id);
            auto it = m_games.find(id);
            if (it == m_games.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "application/json");
        });
        m_server.http().Get(R"(/assets/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            m_fetched.push_back(req.matches[1]);
            res.set_content("bytes of " + std::string(req.matches[1]), "application/octet-stream");
        });
        m_server.http().Get("/updates/conf/tree.txt", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            res.set_content(m_categoryFile, "text/plain");
        });
        m_server.http().set_keep_alive_max_count(1); // no idle connection holds up the stop
        m_server.start();
    }

    std::string base() const { return m_server.url(""); }
    void addGame(int contentid, const std::string& json)
    {
        std::lock_guard lock(m_mutex);
        m_games[contentid] = json;
    }
    void setCategoryFile(const std::string& text)
    {
        std::lock_guard lock(m_mutex);
        m_categoryFile = text;
    }
    void setDownloadList(const std::string& text)
    {
        std::lock_guard lock(m_mutex);
        m_downloadList = text;
    }
    std::vector<int> requested()
    {
        std::lock_guard lock(m_mutex);
        return m_requested;
    }
    std::vector<std::string> fetched()
    {
        std::lock_guard lock(m_mutex);
        return m_fetched;
    }

private:
    TestServer m_server;
    std::mutex m_mutex;
    std::map<int, std::string> m_games;
    std::vector<int> m_requested;
    std::string m_categoryFile;
    std::string m_downloadList = "no";
    std::vector<std::string> m_fetched;
};
