#pragma once

#include <string>

// The three host bases of the running portal (scheme and host, no trailing slash).
struct PortalHosts
{
    std::string portal;
    std::string assets;
    std::string community;
};
