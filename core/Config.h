#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <vector>

// Default layout numbers, in record order. Where a window gives a number its meaning the
// constant is named after it; the others keep their position in the record.
namespace LayoutDefault {
inline constexpr int MainWidth = 1024;
inline constexpr int MainHeight = 713;
inline constexpr int TabWidth = 120; // tab width of the side toolbar's page host
inline constexpr int TopRowHeight = 24;
inline constexpr int N4 = 9;
inline constexpr int LeftTabHeight = 24;
inline constexpr int LeftColumnWidth = 190;
inline constexpr int RightColumnWidth = 213;
inline constexpr int StatusRowHeight = 20;
inline constexpr int N9 = 66;
inline constexpr int N10 = 8;
inline constexpr int N11 = 1;
inline constexpr int N12 = 5;
inline constexpr int N13 = 600;
inline constexpr int N14 = 25;
inline constexpr int SkinPickerWidth = 100;
inline constexpr int SkinPickerHeight = 120;
inline constexpr int N17 = 91;
inline constexpr int AdvertWidth = 250;
inline constexpr int AdvertHeight = 170;
inline constexpr int N20 = 50;
inline constexpr int N21 = 24;
inline constexpr int N22 = 0;
inline constexpr int N23 = 0;
inline constexpr int LayoutMode1 = 0;
inline constexpr int LayoutMode2 = 0;
inline constexpr int N26 = 1;
inline constexpr int DockSide = 2;
inline constexpr int N28 = 8;
} // namespace LayoutDefault

// The process-wide configuration record: file names, cache path, publisher tag, online flag,
// logged-on user, direct-game request, skin flags, category names and layout numbers.
// Used from the user-interface thread; worker threads only set the online flag.
class Config
{
public:
    // Layout numbers, in record order.
    struct Layout
    {
        int mainWidth = LayoutDefault::MainWidth;
        int mainHeight = LayoutDefault::MainHeight;
        int n2 = LayoutDefault::TabWidth;
        int n3 = LayoutDefault::TopRowHeight;
        int n4 = LayoutDefault::N4;
        int n5 = LayoutDefault::LeftTabHeight;
        int n6 = LayoutDefault::LeftColumnWidth;
        int n7 = LayoutDefault::RightColumnWidth;
        int n8 = LayoutDefault::StatusRowHeight;
        int n9 = LayoutDefault::N9, n10 = LayoutDefault::N10, n11 = LayoutDefault::N11, n12 = LayoutDefault::N12,
            n13 = LayoutDefault::N13, n14 = LayoutDefault::N14;
        int skinPickerWidth = LayoutDefault::SkinPickerWidth;
        int skinPickerHeight = LayoutDefault::SkinPickerHeight;
        int n17 = LayoutDefault::N17;
        int advertWidth = LayoutDefault::AdvertWidth;
        int advertHeight = LayoutDefault::AdvertHeight;
        int n20 = LayoutDefault::N20, n21 = LayoutDefault::N21, n22 = LayoutDefault::N22, n23 = LayoutDefault::N23;
        int layoutMode1 = LayoutDefault::LayoutMode1; // the two layout mode values selecting the side panes
        int layoutMode2 = LayoutDefault::LayoutMode2;
        int n26 = LayoutDefault::N26;
        int dockSide = LayoutDefault::DockSide; // mirror of ShortcutPos
        int n28 = LayoutDefault::N28;

        int& tabWidth() { return n2; }
        int& topRowHeight() { return n3; }
        int& leftTabHeight() { return n5; }
        int& leftColumnWidth() { return n6; }
        int& rightColumnWidth() { return n7; }
        int& statusRowHeight() { return n8; }
    };

    static Config& instance();

    // Built while the program loads: defaults, then the database file migration in programDir().
    Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    std::string updateLogName = "update.log";
    std::string settingsName = "setting.ini";
    std::string manualName = "manual.txt";
    std::string userId;
    std::string userDetail;
    bool loggedOn = false;
    std::string logonKey = "Pe1oBox8"; // 8 characters, the remembered-logon cipher key
    std::atomic<bool> online{ false };
    Layout layout;
    bool directGame = false;
    bool darkSkin = false;
    bool skinLoaded = false;
    std::string directGameUrl;
    std::string directGameName;
    static constexpr int CategoryCount = 17;
    std::vector<std::string> categoryNames; // the 17 default names; a record's urltype indexes them
    std::string tag;

    // Empty for an index outside the table.
    std::string categoryName(int index) const;
    // The first equal entry, or -1.
    int categoryIndex(const std::string& name) const;

    std::string programDir() const; // with a trailing '/'
    std::string settingsPath() const; // programDir() + settingsName
    static std::string defaultCachePath(); // the home folder + "/pelo"

    void load(); // reads tag and cachePath, sets the cache path, applies the direct-game request
    void setCachePath(const std::string& folder);
    std::string cachePath() const;

    // PUBLISH keys.
    int shortcutPos() const;
    void setShortcutPos(int side); // clamped into 0..3
    bool splitGamelistFirst() const; // a is 1
    bool splitGamelistSecond() const; // a and b are both 1
    void setSplitGamelist(bool a, bool b);
    bool playActGameArea() const;
    bool playActSideBar() const;
    void setPlayActGameArea(bool on);
    void setPlayActSideBar(bool on);
    // Any other key of PUBLISH.
    std::string readSetting(const std::string& key, const std::string& defaultValue, size_t bufferSize = 256) const;
    int readSettingInt(const std::string& key, int defaultValue) const;
    bool writeSetting(const std::string& key, const std::string& value) const;

    // An a:b value split at its first ':' at position p: a is the first p characters, b the last
    // p characters; each half is its leading decimal digits (0 without any), both 0 without ':'.
    static std::pair<int, int> splitPair(const std::string& value);

private:
    std::string m_cachePath;
};
