#pragma once

#include "Catalogue.h"
#include "Pages.h"
#include "PortalHosts.h"
#include "PortalState.h"
#include "RequestLog.h"

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

// The demo portal: the portal host, the assets host and the community host, each an HTTP
// server on its own loopback port. Port 0 takes any free port.
class PortalServer
{
public:
    enum class Role { Portal, Assets, Community };

    struct Options
    {
        int portalPort = 0;
        int assetsPort = 0;
        int communityPort = 0;
        std::string logPath;
        std::string dataDir;
    };

    explicit PortalServer(Options options);
    ~PortalServer();

    // Binds the three ports and starts serving; false with a message when a port cannot be had.
    bool start(std::string& error);
    void stop();

    int port(Role role) const;
    const PortalHosts& hosts() const { return m_hosts; }
    PortalState& state() { return m_state; }
    const Catalogue& catalogue() const { return *m_catalogue; }

    static std::string roleName(Role role);

    // The update manifests and the installer they name.
    std::string manifest(bool full) const;
    std::string installer() const;

private:
    struct Reply
    {
        int status = 200;
        std::string body;
        std::string type = "text/html; charset=gbk";
        std::string cookie; // a Set-Cookie value, when the reply sets one
    };
    struct Call
    {
        const httplib::Request& req;
        std::string query; // raw text after the first '?'
        FormData params; // the query, decoded
        FormData form; // the posted fields, decoded
        std::string user; // logged-on user of the request's cookie
        std::string session;
        bool post = false;
    };

    void handle(Role role, const httplib::Request& req, httplib::Response& res);
    Reply portal(const Call& call);
    Reply assets(const Call& call);
    Reply community(const Call& call);
    bool control(const Call& call, Reply& reply);
    Reply advertising(const Call& call) const;

    Options m_options;
    PortalHosts m_hosts;
    PortalState m_state;
    RequestLog m_log;
    std::unique_ptr<Catalogue> m_catalogue;
    std::unique_ptr<Pages> m_pages;
    std::unique_ptr<httplib::Server> m_servers[3];
    std::thread m_threads[3];
    int m_ports[3] = { 0, 0, 0 };
    bool m_running = false;
};
