#pragma once

#include <string>
#include <vector>

// The file layer. Paths are GBK; '\' is accepted as a separator and turned into '/' before any
// system call; names reach the kernel as UTF-8. Every call reports failure by its return value.
namespace FileOps {

// '\' -> '/', GBK -> UTF-8: the name the kernel sees.
std::string nativePath(const std::string& path);
// '\' -> '/' only, the text stays GBK.
std::string normalise(std::string path);

bool exists(const std::string& path);
bool isDirectory(const std::string& path);
bool move(const std::string& from, const std::string& to); // rename; fails when 'to' exists
bool remove(const std::string& path);
// Names (not paths) of the regular files of a folder matching a wildcard pattern ('*', '?'),
// in directory order; ASCII letters compare case-insensitively as on the original platform.
std::vector<std::string> glob(const std::string& folder, const std::string& pattern);
// Creates every missing folder of the path up to its last separator (a path naming a folder must
// end in '/'). True when they all exist afterwards.
bool makeSurePathExists(const std::string& path);
// At most maxBytes bytes of the file.
bool readFile(const std::string& path, std::string& bytes, size_t maxBytes = SIZE_MAX);
// Written to a temporary file beside the target, flushed, then renamed over it.
bool writeFileAtomic(const std::string& path, const std::string& bytes);

// The folder of /proc/self/exe with a trailing '/', GBK. Computed once.
const std::string& programDir();
// For tests and tools that stage a program directory elsewhere.
void setProgramDirForTests(const std::string& dir);

} // namespace FileOps
