#include "FileOps.h"

#include "Gbk.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string s_programDirOverride;

char foldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Wildcard match on whole GBK characters: '?' takes one character, a double-byte one included.
bool match(const std::string& name, size_t n, const std::string& pat, size_t p)
{
    while (p < pat.size()) {
        if (pat[p] == '*') {
            while (p < pat.size() && pat[p] == '*')
                ++p;
            if (p == pat.size())
                return true;
            for (size_t i = n; i <= name.size(); i += (i < name.size() ? Gbk::charLength(name, i) : 1)) {
                if (match(name, i, pat, p))
                    return true;
            }
            return false;
        }
        if (n >= name.size())
            return false;
        const size_t nl = Gbk::charLength(name, n);
        if (pat[p] == '?') {
            n += nl;
            ++p;
            continue;
        }
        const size_t pl = Gbk::charLength(pat, p);
        if (nl != pl)
            return false;
        if (nl == 1) {
            if (foldAscii(name[n]) != foldAscii(pat[p]))
                return false;
        } else if (name.compare(n, 2, pat, p, 2) != 0) {
            return false;
        }
        n += nl;
        p += pl;
    }
    return n == name.size();
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string parentOf(const std::string& native)
{
    const size_t slash = native.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : native.substr(0, slash);
}

// A new file beside 'base' that no one else uses; the mode passes through the umask.
int createTemporary(const std::string& base, mode_t mode, std::string& name)
{
    static std::atomic<unsigned> counter{ 0 };
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        name = base + ".tmp" + std::to_string(::getpid()) + '-' + std::to_string(counter++) + '-'
            + std::to_string(now.tv_nsec % 100000);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void syncDirectory(const std::string& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A move between file systems: copy beside the target, then rename into place.
bool copyThenRemove(const std::string& from, const std::string& to)
{
    struct stat st
    {
    };
    if (::stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::string bytes;
    if (!FileOps::readFile(from, bytes))
        return false;
    std::string tmp;
    const int fd = createTemporary(to, 0600, tmp);
    if (fd < 0)
        return false;
    const bool ok
        = writeAll(fd, bytes.data(), bytes.size()) && ::fchmod(fd, st.st_mode & 07777) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::link(tmp.c_str(), to.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    ::unlink(tmp.c_str());
    ::unlink(from.c_str());
    return true;
}

} // namespace

namespace FileOps {

std::string normalise(std::string path)
{
    for (size_t i = 0; i < path.size(); i += Gbk::charLength(path, i)) {
        if (path[i] == '\\')
            path[i] = '/';
    }
    return path;
}

std::string nativePath(const std::string& path)
{
    return Gbk::toUtf8(normalise(path));
}

bool exists(const std::string& path)
{
    struct stat st
    {
    };
    return !path.empty() && ::stat(nativePath(path).c_str(), &st) == 0;
}

bool isDirectory(const std::string& path)
{
    struct stat st
    {
    };
    return !path.empty() && ::stat(nativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool move(const std::string& from, const std::string& to)
{
    const std::string src = nativePath(from);
    const std::string dst = nativePath(to);
    if (src.empty() || dst.empty())
        return false;
    if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EXDEV)
        return copyThenRemove(src, dst);
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without RENAME_NOREPLACE: check, then rename.
    struct stat st
    {
    };
    if (::lstat(dst.c_str(), &st) == 0)
        return false;
    if (::rename(src.c_str(), dst.c_str()) == 0)
        return true;
    return errno == EXDEV && copyThenRemove(src, dst);
}

bool remove(const std::string& path)
{
    return !path.empty() && ::remove(nativePath(path).c_str()) == 0;
}

std::vector<std::string> glob(const std::string& folder, const std::string& pattern)
{
    std::vector<std::string> names;
    std::string dir = nativePath(folder.empty() ? std::string(".") : folder);
    if (dir.back() != '/')
        dir += '/';
    // "*.*" is every file, with or without a dot, as on the original platform.
    const std::string pat = normalise(pattern) == "*.*" ? std::string("*") : pattern;
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return names;
    while (dirent* e = ::readdir(d)) {
        const std::string native = e->d_name;
        if (native == "." || native == "..")
            continue;
        bool regular = e->d_type == DT_REG;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st
            {
            };
            regular = ::stat((dir + native).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        }
        if (!regular)
            continue;
        std::string name = Gbk::fromUtf8(native);
        if (match(name, 0, pat, 0))
            names.push_back(std::move(name));
    }
    ::closedir(d);
    return names;
}

bool makeSurePathExists(const std::string& path)
{
    const std::string native = nativePath(path);
    const size_t last = native.rfind('/');
    if (last == std::string::npos)
        return true;
    for (size_t pos = native.find('/', 1); pos != std::string::npos && pos <= last; pos = native.find('/', pos + 1)) {
        const std::string part = native.substr(0, pos);
        if (part.empty() || part.back() == '/')
            continue;
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st
    {
    };
    const std::string whole = native.substr(0, last == 0 ? 1 : last);
    return ::stat(whole.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool readFile(const std::string& path, std::string& bytes, size_t maxBytes)
{
    bytes.clear();
    const int fd = ::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    if (st.st_size > 0)
        bytes.reserve(std::min(static_cast<size_t>(st.st_size), maxBytes));
    char buf[65536];
    bool ok = true;
    while (bytes.size() < maxBytes) {
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, maxBytes - bytes.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

bool writeFileAtomic(const std::string& path, const std::string& bytes)
{
    const std::string target = nativePath(path);
    if (target.empty() || target.back() == '/')
        return false;
    // A symbolic link stays a link: its target file is replaced.
    std::string real = target;
    if (char* resolved = ::realpath(target.c_str(), nullptr)) {
        real = resolved;
        ::free(resolved);
    }
    struct stat st
    {
    };
    const bool replacing = ::stat(real.c_str(), &st) == 0;
    if (replacing && !S_ISREG(st.st_mode))
        return false;
    std::string tmp;
    const int fd = createTemporary(real, 0666, tmp);
    if (fd < 0)
        return false;
    const bool ok = writeAll(fd, bytes.data(), bytes.size()) && (!replacing || ::fchmod(fd, st.st_mode & 07777) == 0)
        && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok || ::rename(tmp.c_str(), real.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    syncDirectory(parentOf(real));
    return true;
}

const std::string& programDir()
{
    static const std::string dir = [] {
        char buf[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0)
            return std::string("./");
        std::string exe(buf, static_cast<size_t>(n));
        return Gbk::fromUtf8(exe.substr(0, exe.rfind('/') + 1));
    }();
    return s_programDirOverride.empty() ? dir : s_programDirOverride;
}

void setProgramDirForTests(const std::string& dir)
{
    s_programDirOverride = normalise(dir);
    if (!s_programDirOverride.empty() && s_programDirOverride.back() != '/')
        s_programDirOverride += '/';
}

} // namespace FileOps
