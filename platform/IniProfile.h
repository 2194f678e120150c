#pragma once

#include <string>

// INI files with the semantics of the classic private-profile calls: section and key names are
// case-insensitive, the file is created on the first write, other sections, keys and comments are
// kept, and a write replaces the file atomically. Paths and texts are GBK.
namespace IniProfile {

// The value, or defaultValue when the file, section or key is missing; cut to bufferSize - 1 bytes.
std::string readString(const std::string& path, const std::string& section, const std::string& key,
                       const std::string& defaultValue, size_t bufferSize = 256);
// Leading decimal digits of the value (an optional sign first), clamped to int; defaultValue when
// missing or empty, 0 for a value that does not start with digits.
int readInt(const std::string& path, const std::string& section, const std::string& key, int defaultValue);
// False, leaving the file as it was, for a line break in any argument, '=' in the key, ']' in the
// section, or an existing file that cannot be read.
bool writeString(const std::string& path, const std::string& section, const std::string& key, const std::string& value);

} // namespace IniProfile
