#include "IniProfile.h"

#include "FileOps.h"
#include "Gbk.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace {

constexpr size_t MaxFileBytes = 16 * 1024 * 1024;

std::string_view trim(std::string_view s)
{
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The file as lines without their line ends, and the line end it uses.
struct IniText
{
    std::vector<std::string> lines;
    std::string eol = "\n";
    bool complete = true; // false when an existing file could not be read whole
};

IniText load(const std::string& path)
{
    IniText ini;
    std::string bytes;
    if (!FileOps::readFile(path, bytes, MaxFileBytes + 1)) {
        ini.complete = !FileOps::exists(path);
        return ini;
    }
    if (bytes.size() > MaxFileBytes) {
        ini.complete = false;
        return ini;
    }
    if (bytes.find("\r\n") != std::string::npos)
        ini.eol = "\r\n";
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        ini.lines.push_back(std::move(line));
        start = end + 1;
    }
    return ini;
}

std::string_view content(const IniText& ini, size_t i)
{
    std::string_view line = ini.lines[i];
    if (i == 0 && line.substr(0, 3) == "\xEF\xBB\xBF")
        line.remove_prefix(3);
    return trim(line);
}

// The name of a section header line, or nothing for any other line.
std::optional<std::string_view> sectionName(std::string_view line)
{
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    const size_t close = line.find(']');
    return trim(line.substr(0, close));
}

bool isComment(std::string_view line)
{
    return !line.empty() && line.front() == ';';
}

std::string_view keyOf(std::string_view line)
{
    return trim(line.substr(0, line.find('=')));
}

// Index range [first, end) of the lines of the first section with that name; npos when absent.
std::pair<size_t, size_t> findSection(const IniText& ini, std::string_view section)
{
    size_t first = std::string::npos;
    for (size_t i = 0; i < ini.lines.size(); ++i) {
        const auto name = sectionName(content(ini, i));
        if (!name)
            continue;
        if (first != std::string::npos)
            return { first, i };
        if (Gbk::equalsNoCase(*name, section))
            first = i + 1;
    }
    return { first, ini.lines.size() };
}

size_t findKey(const IniText& ini, std::pair<size_t, size_t> range, std::string_view key)
{
    for (size_t i = range.first; i < range.second; ++i) {
        const std::string_view line = content(ini, i);
        if (!line.empty() && !isComment(line) && Gbk::equalsNoCase(keyOf(line), key))
            return i;
    }
    return std::string::npos;
}

std::string_view valueOf(std::string_view line)
{
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return {};
    std::string_view value = trim(line.substr(eq + 1));
    // A value in matching quotes loses them, as with the classic calls.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

bool containsAny(std::string_view s, std::string_view chars)
{
    return s.find_first_of(chars) != std::string_view::npos;
}

} // namespace

namespace IniProfile {

std::string readString(const std::string& path, const std::string& section, const std::string& key,
                       const std::string& defaultValue, size_t bufferSize)
{
    if (bufferSize == 0)
        return {};
    std::string value;
    const IniText ini = load(path);
    const auto range = findSection(ini, trim(section));
    const size_t line = range.first == std::string::npos ? std::string::npos : findKey(ini, range, trim(key));
    if (line != std::string::npos) {
        value = valueOf(content(ini, line));
    } else {
        value = defaultValue;
        value.erase(value.find_last_not_of(" \t") + 1);
    }
    if (value.size() > bufferSize - 1)
        value.resize(bufferSize - 1);
    return value;
}

int readInt(const std::string& path, const std::string& section, const std::string& key, int defaultValue)
{
    const std::string value = readString(path, section, key, std::string(), 4096);
    if (value.empty())
        return defaultValue;
    size_t i = 0;
    const bool negative = value[0] == '-';
    if (value[0] == '-' || value[0] == '+')
        ++i;
    long long n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        n = n * 10 + (value[i] - '0');
        if (n > static_cast<long long>(INT_MAX) + 1)
            n = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        n = -n;
    return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

bool writeString(const std::string& path, const std::string& section, const std::string& key, const std::string& value)
{
    const std::string_view sec = trim(section);
    const std::string_view k = trim(key);
    // Anything that would read back as another line, section or key is refused.
    if (sec.empty() || k.empty() || containsAny(sec, "]\r\n") || containsAny(k, "=\r\n") || k.front() == '['
        || k.front() == ';' || containsAny(value, "\r\n"))
        return false;

    IniText ini = load(path);
    // Writing what we could not read would lose the rest of the file.
    if (!ini.complete)
        return false;
    const std::string entry = std::string(k) + '=' + value;
    const auto range = findSection(ini, sec);
    if (range.first == std::string::npos) {
        if (!ini.lines.empty() && !trim(ini.lines.back()).empty())
            ini.lines.emplace_back();
        ini.lines.push_back('[' + std::string(sec) + ']');
        ini.lines.push_back(entry);
    } else if (const size_t line = findKey(ini, range, k); line != std::string::npos) {
        ini.lines[line] = std::string(keyOf(content(ini, line))) + '=' + value;
    } else {
        size_t after = range.first;
        for (size_t i = range.first; i < range.second; ++i) {
            const std::string_view text = content(ini, i);
            if (!text.empty() && !isComment(text))
                after = i + 1;
        }
        ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(after), entry);
    }

    std::string bytes;
    for (const std::string& line : ini.lines)
        bytes += line + ini.eol;
    return FileOps::writeFileAtomic(path, bytes);
}

} // namespace IniProfile
