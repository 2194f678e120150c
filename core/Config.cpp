#include "Config.h"

#include "platform/FileOps.h"
#include "platform/Gbk.h"
#include "platform/IniProfile.h"

#include <QDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const Section = "PUBLISH";
const char* const BuiltInTag = "1234567890abcdef";

const char* const DefaultCategoryNames[]
    = { "综合", "动作", "体育", "益智", "休闲", "射击",       "装扮", "敏捷", "冒险",
        "游乐", "战争", "棋牌", "专辑", "儿童", "双人小游戏", "搞笑", "策略" };

int leadingNumber(const std::string& text)
{
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = std::min<long long>(value * 10 + (c - '0'), 0x7fffffff);
    }
    return static_cast<int>(value);
}

} // namespace

Config& Config::instance()
{
    // Never destroyed: worker threads may still set the online flag while the process ends.
    static Config* config = new Config();
    return *config;
}

Config::Config()
{
    const std::string dir = programDir();
    if (!FileOps::exists(dir + "resdata.db") && FileOps::exists(dir + "resdata.dll"))
        FileOps::move(dir + "resdata.dll", dir + "resdata.db");
    categoryNames.assign(std::begin(DefaultCategoryNames), std::end(DefaultCategoryNames));
}

std::string Config::categoryName(int index) const
{
    if (index < 0 || index >= CategoryCount || static_cast<size_t>(index) >= categoryNames.size())
        return {};
    return categoryNames[static_cast<size_t>(index)];
}

int Config::categoryIndex(const std::string& name) const
{
    for (size_t i = 0; i < categoryNames.size() && i < static_cast<size_t>(CategoryCount); ++i) {
        if (categoryNames[i] == name)
            return static_cast<int>(i);
    }
    return -1;
}

std::string Config::programDir() const
{
    return FileOps::programDir();
}

std::string Config::settingsPath() const
{
    return programDir() + settingsName;
}

std::string Config::defaultCachePath()
{
    return Gbk::fromQString(QDir::homePath()) + "/pelo";
}

void Config::load()
{
    std::string cache = defaultCachePath();
    if (std::FILE* file = std::fopen(FileOps::nativePath(settingsPath()).c_str(), "r")) {
        tag = readSetting("tag", "");
        // An empty value would leave no cache folder at all and downloads would land in '/'.
        if (std::string value = readSetting("cachePath", cache); !value.empty())
            cache = std::move(value);
        std::fclose(file);
    } else {
        tag = BuiltInTag;
    }
    setCachePath(cache);
    if (directGame) {
        layout.layoutMode1 = 0;
        layout.layoutMode2 = 0;
    }
}

void Config::setCachePath(const std::string& folder)
{
    if (folder.empty())
        return;
    m_cachePath = FileOps::normalise(m_cachePath);
    std::string path = folder;
    if (path.back() != '/')
        path += '/';
    if (path == m_cachePath)
        return;
    m_cachePath = FileOps::makeSurePathExists(path) ? path : programDir();
    writeSetting("cachePath", m_cachePath);
}

std::string Config::cachePath() const
{
    return m_cachePath;
}

int Config::shortcutPos() const
{
    const std::string value = readSetting("ShortcutPos", "2", 16);
    return static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
}

void Config::setShortcutPos(int side)
{
    side = std::clamp(side, 0, 3);
    layout.dockSide = side;
    writeSetting("ShortcutPos", std::to_string(side));
}

bool Config::splitGamelistFirst() const
{
    return splitPair(readSetting("SplitGamelist", "1:1")).first == 1;
}

bool Config::splitGamelistSecond() const
{
    const auto [a, b] = splitPair(readSetting("SplitGamelist", "1:1"));
    return a == 1 && b == 1;
}

void Config::setSplitGamelist(bool a, bool b)
{
    writeSetting("SplitGamelist", std::string(a ? "1:" : "0:") + (b ? "1" : "0"));
}

bool Config::playActGameArea() const
{
    return splitPair(readSetting("PlayAct", "0:1")).first != 0;
}

bool Config::playActSideBar() const
{
    return splitPair(readSetting("PlayAct", "1:1")).second != 0;
}

void Config::setPlayActGameArea(bool on)
{
    const int b = splitPair(readSetting("PlayAct", "1:1")).second;
    writeSetting("PlayAct", (on ? "1:" : "0:") + std::to_string(b));
}

void Config::setPlayActSideBar(bool on)
{
    const int a = splitPair(readSetting("PlayAct", "1:1")).first;
    writeSetting("PlayAct", std::to_string(a) + (on ? ":1" : ":0"));
}

std::string Config::readSetting(const std::string& key, const std::string& defaultValue, size_t bufferSize) const
{
    return IniProfile::readString(settingsPath(), Section, key, defaultValue, bufferSize);
}

int Config::readSettingInt(const std::string& key, int defaultValue) const
{
    return IniProfile::readInt(settingsPath(), Section, key, defaultValue);
}

bool Config::writeSetting(const std::string& key, const std::string& value) const
{
    return IniProfile::writeString(settingsPath(), Section, key, value);
}

std::pair<int, int> Config::splitPair(const std::string& value)
{
    const size_t p = value.find(':');
    if (p == std::string::npos)
        return { 0, 0 };
    const std::string a = value.substr(0, p);
    const std::string b = value.substr(value.size() - std::min(p, value.size()));
    return { leadingNumber(a), leadingNumber(b) };
}
