#include "SwfTags.h"

#include "BitWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace SwfTags {

std::string le16(uint32_t value)
{
    return { static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF) };
}

std::string le32(uint32_t value)
{
    return le16(value & 0xFFFF) + le16(value >> 16);
}

std::string tag(uint16_t code, const std::string& body)
{
    // Short headers hold lengths up to 62; 63 announces a 32-bit length.
    if (body.size() < 63)
        return le16(static_cast<uint32_t>(code << 6 | body.size())) + body;
    return le16(static_cast<uint32_t>(code << 6 | 0x3F)) + le32(static_cast<uint32_t>(body.size())) + body;
}

std::string rect(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax)
{
    int bits = 1;
    for (int32_t v : { xMin, xMax, yMin, yMax })
        bits = std::max(bits, BitWriter::signedBits(v));
    BitWriter w;
    w.writeUB(static_cast<uint32_t>(bits), 5);
    for (int32_t v : { xMin, xMax, yMin, yMax })
        w.writeSB(v, bits);
    return w.bytes();
}

std::string matrix(const SwfMatrix& m)
{
    BitWriter w;
    const double rad = m.rotation * std::numbers::pi / 180.0;
    const auto fixed = [](double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); };
    const int32_t scale = fixed(std::cos(rad) * m.scale);
    const int32_t skew = fixed(std::sin(rad) * m.scale);
    const bool hasScale = scale != 65536;
    const bool hasRotate = skew != 0;
    w.writeUB(hasScale ? 1 : 0, 1);
    if (hasScale) {
        const int bits = BitWriter::signedBits(scale);
        w.writeUB(static_cast<uint32_t>(bits), 5);
        w.writeSB(scale, bits);
        w.writeSB(scale, bits);
    }
    w.writeUB(hasRotate ? 1 : 0, 1);
    if (hasRotate) {
        const int bits = std::max(BitWriter::signedBits(skew), BitWriter::signedBits(-skew));
        w.writeUB(static_cast<uint32_t>(bits), 5);
        w.writeSB(skew, bits); // RotateSkew0
        w.writeSB(-skew, bits); // RotateSkew1
    }
    const int32_t tx = twips(m.x);
    const int32_t ty = twips(m.y);
    const int bits = (tx == 0 && ty == 0) ? 0 : std::max(BitWriter::signedBits(tx), BitWriter::signedBits(ty));
    w.writeUB(static_cast<uint32_t>(bits), 5);
    if (bits > 0) {
        w.writeSB(tx, bits);
        w.writeSB(ty, bits);
    }
    return w.bytes();
}

std::string rgb(Rgb colour)
{
    return { static_cast<char>(colour.r), static_cast<char>(colour.g), static_cast<char>(colour.b) };
}

int32_t twips(double pixels)
{
    return static_cast<int32_t>(std::lround(pixels * 20.0));
}

} // namespace SwfTags
