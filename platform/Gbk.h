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

// Byte length of the character at text[i]: 2 for a GBK lead byte (0x81..0xFE) with a byte after
// it, 4 for GB18030's four-byte form, else 1. Every walk over GBK text steps with this, so a
// trail byte (which may equal '\\' or a letter) is never taken for a character of its own.
size_t charLength(std::string_view text, size_t i);
// The longest head of a GBK text of at most maxBytes bytes that ends on a character boundary.
std::string_view cutBytes(std::string_view text, size_t maxBytes);

// Number of characters in a GBK text, a double-byte character counting as one.
size_t charCount(std::string_view gbk);
// Byte length of the first n characters of a GBK text.
size_t bytesOfChars(std::string_view gbk, size_t n);

// Equal when ASCII letters are folded; the trail byte of a double-byte character is never folded.
bool equalsNoCase(std::string_view a, std::string_view b);

} // namespace Gbk
