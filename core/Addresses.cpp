#include "Addresses.h"

#include "platform/FileOps.h"
#include "platform/IniProfile.h"

#include <cstdlib>

namespace {

std::string withoutTrailingSlash(std::string base)
{
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

// The environment first (tests and the demo portal), then [PORTAL] of setting.ini, then the default.
std::string hostSetting(const char* envName, const char* key, const std::string& fallback)
{
    if (const char* value = std::getenv(envName); value && *value)
        return value;
    const std::string ini = FileOps::programDir() + "setting.ini";
    const std::string value = IniProfile::readString(ini, "PORTAL", key, "", 1024);
    return value.empty() ? fallback : value;
}

Addresses fromSettings()
{
    return Addresses::build(hostSetting("PELO_PORTAL_HOST", "portal", Addresses::DefaultPortal),
                            hostSetting("PELO_ASSETS_HOST", "assets", Addresses::DefaultAssets),
                            hostSetting("PELO_COMMUNITY_HOST", "community", Addresses::DefaultCommunity),
                            hostSetting("PELO_PROBE_URL", "probe", ""));
}

Addresses& table()
{
    static Addresses addresses = fromSettings();
    return addresses;
}

} // namespace

const Addresses& Addresses::instance()
{
    return table();
}

void Addresses::reload()
{
    table() = fromSettings();
}

Addresses Addresses::build(const std::string& portal, const std::string& assets, const std::string& community,
                           const std::string& probe)
{
    Addresses a;
    a.portalBase = withoutTrailingSlash(portal);
    a.assetsBase = withoutTrailingSlash(assets);
    a.communityBase = withoutTrailingSlash(community);

    const std::string& p = a.portalBase;
    const std::string& c = a.communityBase;
    a.homePage = p + "/pcpage/index.php?action=center";
    a.compositeList = p + "/pcpage/index.php?action=composite&";
    a.compositeList2 = a.compositeList;
    a.search = p + "/pcpage/index.php?action=pcsearch&q=";
    a.feedback = p + "/pcpage/index.php?action=feedback";
    a.categoryTree = p + "/updates/conf/tree.txt";
    a.executeReport = p + "/client/index.php?type=execute";
    a.executeReport2 = a.executeReport;
    a.gameInfo = p + "/pcpage/index.php?action=download";
    a.advertising = p + "/pcpage/index.php?action=vertise";
    a.playCredit = p + "/pcpage/index.php?action=hcredit&ctype=cgame&contentid=";
    a.autoDownloads = p + "/pcpage/index.php?action=autodown";
    a.communityPage = c + "/space.php?do=community";
    a.activityPage = p + "/pcpage/index.php?action=pcdoing";
    a.logon = c + "/do.php?ac=5f1c0e9a27b4d6830c9e4a71b2d85f06";
    a.userSpace = c + "/space.php";
    a.registration = c + "/do.php?ac=8a3d6e1f04c79b25e8f1a0d4c63b9e72";
    a.userStatistics = c + "/api/ustat.php";
    a.userCreation = c + "/source/createuser.php?mac=";
    a.battleReport = c + "/api/upgame.html";
    a.blogPage = c + "/space.php?do=blog&view=me&classid=33";
    a.probeUrl = probe.empty() ? a.homePage : probe;
    return a;
}
