#include "NetAdapters.h"

#include "FileOps.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace {

constexpr int ArphrdLoopback = 772;

std::string readSmall(const std::string& path)
{
    std::string text;
    FileOps::readFile(path, text, 256);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Physical cards hang below a PCI host bridge: /sys/devices/pci0000:00/... (USB and virtio
// adapters included); virtual ones live in /sys/devices/virtual.
bool onPciBus(const std::string& entry)
{
    char* resolved = ::realpath((entry + "/device").c_str(), nullptr);
    if (!resolved)
        return false;
    const std::string path = resolved;
    ::free(resolved);
    const size_t devices = path.rfind("/devices/");
    return devices != std::string::npos && path.compare(devices + 9, 3, "pci") == 0;
}

std::array<uint8_t, 6> parseMac(const std::string& text)
{
    std::array<uint8_t, 6> mac{};
    unsigned b[6];
    int used = 0;
    if (text.size() == 17
        && std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%n", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &used) == 6
        && used == 17) {
        for (size_t i = 0; i < 6; ++i)
            mac[i] = static_cast<uint8_t>(b[i]);
    }
    return mac;
}

bool isZero(const std::array<uint8_t, 6>& mac)
{
    return std::all_of(mac.begin(), mac.end(), [](uint8_t b) { return b == 0; });
}

} // namespace

namespace NetAdapters {

std::vector<Adapter> list(const std::string& sysClassNet)
{
    struct Entry
    {
        long index;
        Adapter adapter;
    };
    std::vector<Entry> entries;
    DIR* d = ::opendir(sysClassNet.c_str());
    if (!d)
        return {};
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string dir = sysClassNet + '/' + name;
        const std::string type = readSmall(dir + "/type");
        if (name == "lo" || std::atoi(type.c_str()) == ArphrdLoopback)
            continue;
        Entry entry;
        const std::string index = readSmall(dir + "/ifindex");
        entry.index = index.empty() ? LONG_MAX : std::atol(index.c_str());
        entry.adapter.name = name;
        entry.adapter.onPciBus = onPciBus(dir);
        entry.adapter.wireless = FileOps::isDirectory(dir + "/wireless") || FileOps::exists(dir + "/phy80211");
        entry.adapter.mac = parseMac(readSmall(dir + "/address"));
        entries.push_back(std::move(entry));
    }
    ::closedir(d);
    // The system's order is the interface index; the directory order is arbitrary.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.index != b.index ? a.index < b.index : a.adapter.name < b.adapter.name;
    });
    std::vector<Adapter> adapters;
    for (Entry& entry : entries)
        adapters.push_back(std::move(entry.adapter));
    return adapters;
}

std::string macText(const std::vector<Adapter>& adapters)
{
    auto format = [](const Adapter& a) {
        char text[18];
        std::snprintf(text, sizeof text, "%02x-%02x-%02x-%02x-%02x-%02x", a.mac[0], a.mac[1], a.mac[2], a.mac[3],
                      a.mac[4], a.mac[5]);
        return std::string(text);
    };
    // An adapter without an address identifies nothing, whatever its bus.
    for (const Adapter& a : adapters) {
        if ((a.onPciBus || a.wireless) && !isZero(a.mac))
            return format(a);
    }
    for (const Adapter& a : adapters) {
        if (!isZero(a.mac))
            return format(a);
    }
    return {};
}

} // namespace NetAdapters
