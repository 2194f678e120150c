#pragma once

#include <atomic>
#include <string>
#include <vector>

// The process-wide configuration record: file names, cache path, publisher tag, online flag,
// logged-on user, direct-game request, skin flags, category names and layout numbers.
// Used from the user-interface thread; worker threads only set the online flag.
class Config
{
public:
    // Layout numbers, in record order (names where a window gives them a meaning).
    struct Layout
    {
        int mainWidth = 1024;
        int mainHeight = 713;
        int n2 = 120, n3 = 24, n4 = 9, n5 = 24, n6 = 190, n7 = 213, n8 = 20, n9 = 66, n10 = 8, n11 = 1, n12 = 5,
            n13 = 600, n14 = 25;
        int skinPickerWidth = 100;
        int skinPickerHeight = 120;
        int n17 = 91;
        int advertWidth = 250;
        int advertHeight = 170;
        int n20 = 50, n21 = 24, n22 = 0, n23 = 0;
        int layoutMode1 = 0; // the two layout mode values selecting the main window's side panes
        int layoutMode2 = 0;
        int n26 = 1;
        int dockSide = 2; // mirror of ShortcutPos
        int n28 = 8;
    };

    static Config& instance();

    // Built while the program loads: defaults, then the database file migration.
    Config();

    std::string updateLogName = "update.log";
    std::string settingsName = "setting.ini";
    std::string manualName = "manual.txt";
    std::string userId;
    std::string userDetail;
    bool loggedOn = false;
    std::string logonKey; // 8 characters, the remembered-logon cipher key
    std::atomic<bool> online{false};
    Layout layout;
    bool directGame = false;
    bool darkSkin = false;
    bool skinLoaded = false;
    std::string directGameUrl;
    std::string directGameName;
    std::vector<std::string> categoryNames; // the 17 default names
    std::string tag;

    std::string programDir() const;  // with a trailing '/'
    std::string settingsPath() const; // programDir() + settingsName

    void load(); // reads tag and cachePath, sets the cache path, applies the direct-game request
    void setCachePath(const std::string& folder);
    std::string cachePath() const;

    // PUBLISH keys.
    int shortcutPos() const;
    void setShortcutPos(int side); // clamped into 0..3
    bool splitGamelistFirst() const;  // a is 1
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

    // An a:b value split at its first ':' (0 for a half without leading digits, both 0 without ':').
    static std::pair<int, int> splitPair(const std::string& value);

private:
    std::string m_cachePath;
};
