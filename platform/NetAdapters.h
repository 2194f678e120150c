#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Network adapters as the identity code wants them.
namespace NetAdapters {

struct Adapter
{
    std::string name;
    bool onPciBus = false; // its device hangs off a PCI bus
    bool wireless = false;
    std::array<uint8_t, 6> mac{};
};

// In the order the system lists them; sysClassNet is for tests.
std::vector<Adapter> list(const std::string& sysClassNet = "/sys/class/net");

// The first PCI or wireless adapter, else the first with a non-zero address; "" when none.
// Formatted "%02x-%02x-%02x-%02x-%02x-%02x".
std::string macText(const std::vector<Adapter>& adapters);

} // namespace NetAdapters
