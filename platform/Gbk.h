#pragma once

#include <QString>
#include <string>
#include <string_view>

// Text inside the program is GBK bytes; these helpers are the only crossings to Qt and to the
// kernel. Conversion uses GB18030, a superset of GBK, so no character a user types is lost.
namespace Gbk {

QString toQString(std::string_view gbk);
std::string fromQString(const QString& text);

std::string toUtf8(std::string_view gbk);
std::string fromUtf8(std::string_view utf8);

// Number of characters in a GBK text, a double-byte character counting as one.
size_t charCount(std::string_view gbk);
// Byte length of the first n characters of a GBK text.
size_t bytesOfChars(std::string_view gbk, size_t n);

// Equal when ASCII letters are folded; the trail byte of a double-byte character is never folded.
bool equalsNoCase(std::string_view a, std::string_view b);

} // namespace Gbk
