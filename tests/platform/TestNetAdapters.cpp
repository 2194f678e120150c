#include "platform/NetAdapters.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct FakeAdapter
{
    const char* name;
    int ifindex;
    const char* address;
    const char* device; // below devices/, "" for none
    bool wireless = false;
    int type = 1;
};

// A sysfs tree in the shape of /sys: class/net/<name> with a device link into devices/.
std::string makeSysfs(const TempDir& dir, const std::vector<FakeAdapter>& adapters)
{
    const std::string net = dir.path() + "class/net";
    for (const FakeAdapter& a : adapters) {
        const std::string entry = net + '/' + a.name;
        QDir().mkpath(QString::fromStdString(entry));
        TempDir::writeFile(entry + "/ifindex", std::to_string(a.ifindex) + "\n");
        TempDir::writeFile(entry + "/type", std::to_string(a.type) + "\n");
        TempDir::writeFile(entry + "/address", std::string(a.address) + "\n");
        if (*a.device) {
            const std::string device = dir.path() + "devices/" + a.device;
            QDir().mkpath(QString::fromStdString(device));
            EXPECT_EQ(::symlink(("../../../devices/" + std::string(a.device)).c_str(), (entry + "/device").c_str()), 0);
            if (a.wireless) {
                QDir().mkpath(QString::fromStdString(device + "/ieee80211/phy0"));
                EXPECT_EQ(::symlink((device + "/ieee80211/phy0").c_str(), (entry + "/phy80211").c_str()), 0);
            }
        }
    }
    return net;
}

} // namespace

TEST(NetAdapters, ListsAdaptersInIndexOrderWithoutLoopback)
{
    TempDir dir;
    const std::string net = makeSysfs(dir,
                                      {
                                          { "wlp2s0", 4, "a0:b1:c2:d3:e4:f5", "pci0000:00/0000:02:00.0", true },
                                          { "lo", 1, "00:00:00:00:00:00", "", false, 772 },
                                          { "docker0", 2, "02:42:ac:11:00:02", "" },
                                          { "enp0s31f6", 3, "8C:16:45:01:02:03", "pci0000:00/0000:00:1f.6" },
                                          { "ib0", 5, "80:00:02:08:fe:80:00:00:00:00", "" },
                                      });
    const auto adapters = NetAdapters::list(net);
    ASSERT_EQ(adapters.size(), 4u);
    EXPECT_EQ(adapters[0].name, "docker0");
    EXPECT_FALSE(adapters[0].onPciBus);
    EXPECT_EQ(adapters[1].name, "enp0s31f6");
    EXPECT_TRUE(adapters[1].onPciBus);
    EXPECT_FALSE(adapters[1].wireless);
    EXPECT_EQ(adapters[1].mac, (std::array<uint8_t, 6>{ 0x8c, 0x16, 0x45, 0x01, 0x02, 0x03 }));
    EXPECT_TRUE(adapters[2].wireless);
    EXPECT_EQ(adapters[3].mac, (std::array<uint8_t, 6>{})); // not an Ethernet-sized address
    EXPECT_TRUE(NetAdapters::list(dir.file("none")).empty());
}

TEST(NetAdapters, MacRulePrefersPciOrWirelessAdapters)
{
    using A = NetAdapters::Adapter;
    const A virt{ "veth0", false, false, { 0xde, 0xad, 0xbe, 0xef, 0x00, 0x01 } };
    const A pci{ "eth0", true, false, { 0x00, 0x11, 0x22, 0x33, 0x44, 0x55 } };
    const A wifi{ "wlan0", false, true, { 0xa0, 0xb1, 0xc2, 0xd3, 0xe4, 0xf5 } };
    const A blankPci{ "eth1", true, false, {} };
    const A blank{ "tun0", false, false, {} };
    const struct
    {
        std::vector<A> adapters;
        std::string expected;
    } cases[] = {
        { { virt, pci }, "00-11-22-33-44-55" },
        { { virt, wifi, pci }, "a0-b1-c2-d3-e4-f5" },
        { { blankPci, virt }, "de-ad-be-ef-00-01" },
        { { blank, virt }, "de-ad-be-ef-00-01" },
        { { blank }, "" },
        { {}, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(NetAdapters::macText(c.adapters), c.expected) << c.adapters.size();
}

TEST(NetAdapters, VirtualAdapterFirstAndPciCardSecondGivesThePciCard)
{
    TempDir dir;
    const std::string net = makeSysfs(dir,
                                      {
                                          { "vnet0", 2, "fe:54:00:12:34:56", "virtual/net/vnet0" },
                                          { "eth0", 3, "00:1a:2b:3c:4d:5e", "pci0000:00/0000:00:03.0/virtio2" },
                                      });
    EXPECT_EQ(NetAdapters::macText(NetAdapters::list(net)), "00-1a-2b-3c-4d-5e");
}
