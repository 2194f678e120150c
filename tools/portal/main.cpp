#include "PortalServer.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: pelo-portal --ports PORTAL,ASSETS,COMMUNITY [--log FILE] [--data DIR]\n"
                 "  a port of 0 takes any free port; the bases are printed on start\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    PortalServer::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--ports" && hasValue) {
            if (std::sscanf(argv[++i], "%d,%d,%d", &options.portalPort, &options.assetsPort, &options.communityPort)
                != 3)
                return usage();
        } else if (arg == "--log" && hasValue) {
            options.logPath = argv[++i];
        } else if (arg == "--data" && hasValue) {
            options.dataDir = argv[++i];
        } else {
            return usage();
        }
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGPIPE, SIG_IGN);

    PortalServer server(options);
    std::string error;
    if (!server.start(error)) {
        std::fprintf(stderr, "pelo-portal: %s\n", error.c_str());
        return 1;
    }
    std::printf("portal %s\nassets %s\ncommunity %s\n", server.hosts().portal.c_str(), server.hosts().assets.c_str(),
                server.hosts().community.c_str());
    std::fflush(stdout);
    while (!g_stop)
        pause();
    server.stop();
    return 0;
}
