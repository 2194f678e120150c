#include "Gbk.h"

#include <cerrno>
#include <iconv.h>
#include <vector>

namespace {

std::string convert(const char* to, const char* from, std::string_view in)
{
    if (in.empty())
        return {};
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string out;
    std::vector<char> buf(in.size() * 4 + 16);
    auto* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buf.data();
        size_t dstLeft = buf.size();
        size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf.data(), buf.size() - dstLeft);
        if (rc == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // An invalid or truncated sequence: keep going past the bad byte.
            out += '?';
            ++src;
            --srcLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

namespace Gbk {

QString toQString(std::string_view gbk)
{
    const std::string utf8 = toUtf8(gbk);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string fromQString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return fromUtf8(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

std::string toUtf8(std::string_view gbk)
{
    for (unsigned char c : gbk) {
        if (c >= 0x80)
            return convert("UTF-8", "GB18030", gbk);
    }
    return std::string(gbk);
}

std::string fromUtf8(std::string_view utf8)
{
    for (unsigned char c : utf8) {
        if (c >= 0x80)
            return convert("GB18030", "UTF-8", utf8);
    }
    return std::string(utf8);
}

size_t charLength(std::string_view text, size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x81 || lead > 0xFE || i + 1 >= text.size())
        return 1;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    return (second >= 0x30 && second <= 0x39 && i + 3 < text.size()) ? 4 : 2;
}

std::string_view cutBytes(std::string_view text, size_t maxBytes)
{
    size_t end = 0;
    while (end < text.size() && end + charLength(text, end) <= maxBytes)
        end += charLength(text, end);
    return text.substr(0, end);
}

size_t charCount(std::string_view gbk)
{
    size_t count = 0;
    for (size_t i = 0; i < gbk.size(); ++count)
        i += charLength(gbk, i);
    return count;
}

size_t bytesOfChars(std::string_view gbk, size_t n)
{
    size_t i = 0;
    for (size_t c = 0; c < n && i < gbk.size(); ++c)
        i += charLength(gbk, i);
    return i;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size();) {
        const size_t length = charLength(a, i);
        if (length > 1 ? a.substr(i, length) != b.substr(i, length) : fold(a[i]) != fold(b[i]))
            return false;
        i += length;
    }
    return true;
}

} // namespace Gbk
