#pragma once

#include <string>

// Every portal address the client builds, joined once at load from the three host bases.
// The bases come from the environment (PELO_PORTAL_HOST, PELO_ASSETS_HOST, PELO_COMMUNITY_HOST,
// PELO_PROBE_URL), else the [PORTAL] section of setting.ini (portal, assets, community, probe),
// else built-in defaults. Bases carry scheme and host and no trailing slash.
struct Addresses
{
    static const Addresses& instance();
    // Rebuilds the process-wide instance (tests, and a client whose setting.ini changed hosts).
    static void reload();
    // The table built from three bases (trailing '/' dropped) and a probe address (empty: the home page).
    static Addresses build(const std::string& portal, const std::string& assets, const std::string& community,
                           const std::string& probe);

    static constexpr const char* DefaultPortal = "http://www.corvan.example";
    static constexpr const char* DefaultAssets = "http://res.corvan.example";
    static constexpr const char* DefaultCommunity = "http://home.corvan.example";

    std::string portalBase;
    std::string assetsBase;
    std::string communityBase;
    std::string probeUrl; // the connectivity probe's address

    std::string homePage; // + "/pcpage/index.php?action=center"
    std::string compositeList; // + "/pcpage/index.php?action=composite&"
    std::string compositeList2; // the same value
    std::string search; // + "/pcpage/index.php?action=pcsearch&q="
    std::string feedback; // + "/pcpage/index.php?action=feedback"
    std::string categoryTree; // + "/updates/conf/tree.txt"
    std::string executeReport; // + "/client/index.php?type=execute"
    std::string executeReport2; // the same value
    std::string gameInfo; // + "/pcpage/index.php?action=download"
    std::string advertising; // + "/pcpage/index.php?action=vertise"
    std::string playCredit; // + "/pcpage/index.php?action=hcredit&ctype=cgame&contentid="
    std::string autoDownloads; // + "/pcpage/index.php?action=autodown"
    std::string communityPage; // community + "/space.php?do=community"
    std::string activityPage; // + "/pcpage/index.php?action=pcdoing"
    std::string logon; // community + "/do.php?ac=5f1c0e9a27b4d6830c9e4a71b2d85f06"
    std::string userSpace; // community + "/space.php"
    std::string registration; // community + "/do.php?ac=8a3d6e1f04c79b25e8f1a0d4c63b9e72"
    std::string userStatistics; // community + "/api/ustat.php"
    std::string userCreation; // community + "/source/createuser.php?mac="
    std::string battleReport; // community + "/api/upgame.html"
    std::string blogPage; // community + "/space.php?do=blog&view=me&classid=33"
};

// Keywords kept with the constants.
namespace Keyword {
inline constexpr const char* LocalGame = "localgame";
inline constexpr const char* PcGame = "pcgame";
inline constexpr const char* PcList = "pclist";
inline constexpr const char* SpecialList = "speciallist";
inline constexpr const char* LocalMiniGames = "本地小游戏";
inline constexpr const char* LocalPcGames = "本地单机游戏";
inline constexpr const char* CheckVersions = "-checkversions";
inline constexpr const char* InstallUpdate = "-installupdate";
} // namespace Keyword
