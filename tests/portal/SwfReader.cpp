#include "SwfReader.h"

#include <set>

namespace {

class Bits
{
public:
    Bits(const std::string& data, size_t pos, size_t end)
        : m_data(data)
        , m_pos(pos)
        , m_end(end)
    {
    }

    uint32_t ub(int n)
    {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            if (m_pos >= m_end) {
                overrun = true;
                return 0;
            }
            const int bit = (static_cast<uint8_t>(m_data[m_pos]) >> (7 - m_bit)) & 1;
            v = (v << 1) | static_cast<uint32_t>(bit);
            if (++m_bit == 8) {
                m_bit = 0;
                ++m_pos;
            }
        }
        return v;
    }
    int32_t sb(int n)
    {
        if (n == 0)
            return 0;
        uint32_t v = ub(n);
        if (v & (1u << (n - 1)))
            v |= ~((1u << n) - 1);
        return static_cast<int32_t>(v);
    }
    void align()
    {
        if (m_bit) {
            m_bit = 0;
            ++m_pos;
        }
    }
    uint8_t u8()
    {
        align();
        if (m_pos >= m_end) {
            overrun = true;
            return 0;
        }
        return static_cast<uint8_t>(m_data[m_pos++]);
    }
    uint16_t u16()
    {
        const uint16_t lo = u8();
        return static_cast<uint16_t>(lo | (u8() << 8));
    }
    std::string str()
    {
        align();
        std::string s;
        while (m_pos < m_end && m_data[m_pos] != '\0')
            s += m_data[m_pos++];
        if (m_pos >= m_end)
            overrun = true;
        ++m_pos;
        return s;
    }
    void skip(size_t n)
    {
        align();
        m_pos += n;
        if (m_pos > m_end)
            overrun = true;
    }
    size_t pos() const { return m_pos; }
    bool atEnd() const { return m_pos == m_end && m_bit == 0; }
    bool overrun = false;

private:
    const std::string& m_data;
    size_t m_pos;
    size_t m_end;
    int m_bit = 0;
};

void rect(Bits& b)
{
    const int n = static_cast<int>(b.ub(5));
    for (int i = 0; i < 4; ++i)
        b.sb(n);
    b.align();
}

void matrix(Bits& b)
{
    if (b.ub(1)) {
        const int n = static_cast<int>(b.ub(5));
        b.sb(n);
        b.sb(n);
    }
    if (b.ub(1)) {
        const int n = static_cast<int>(b.ub(5));
        b.sb(n);
        b.sb(n);
    }
    const int n = static_cast<int>(b.ub(5));
    b.sb(n);
    b.sb(n);
    b.align();
}

void cxformWithAlpha(Bits& b)
{
    const bool add = b.ub(1), mult = b.ub(1);
    const int n = static_cast<int>(b.ub(4));
    for (int i = 0; i < (mult ? 4 : 0) + (add ? 4 : 0); ++i)
        b.sb(n);
    b.align();
}

// Action records up to the end flag; branch targets must land on a record boundary.
bool actions(Bits& b, std::string& error)
{
    std::set<size_t> starts;
    std::vector<size_t> targets;
    const size_t first = b.pos();
    while (true) {
        const size_t at = b.pos();
        starts.insert(at);
        const uint8_t code = b.u8();
        if (b.overrun) {
            error = "actions run past their tag";
            return false;
        }
        if (code == 0)
            break;
        if (code >= 0x80) {
            const uint16_t len = b.u16();
            if (code == 0x99 || code == 0x9D) {
                const auto offset = static_cast<int16_t>(b.u16());
                targets.push_back(static_cast<size_t>(static_cast<int64_t>(at + 5) + offset));
                if (len != 2) {
                    error = "branch with a wrong length";
                    return false;
                }
            } else {
                b.skip(len);
            }
        }
    }
    for (size_t t : targets) {
        if (t < first || !starts.count(t)) {
            error = "branch into the middle of an action";
            return false;
        }
    }
    return true;
}

bool shape(Bits& b, std::string& error)
{
    b.u16();
    rect(b);
    const int fills = b.u8();
    for (int i = 0; i < fills; ++i) {
        if (b.u8() != 0) {
            error = "unexpected fill type";
            return false;
        }
        b.skip(3);
    }
    const int lines = b.u8();
    for (int i = 0; i < lines; ++i)
        b.skip(5);
    int fillBits = static_cast<int>(b.ub(4)), lineBits = static_cast<int>(b.ub(4));
    int records = 0;
    while (!b.overrun) {
        if (b.ub(1) == 0) {
            const uint32_t flags = b.ub(5);
            if (flags == 0)
                break;
            if (flags & 0x01) {
                const int n = static_cast<int>(b.ub(5));
                b.sb(n);
                b.sb(n);
            }
            if (flags & 0x02)
                b.ub(fillBits);
            if (flags & 0x04)
                b.ub(fillBits);
            if (flags & 0x08)
                b.ub(lineBits);
            if (flags & 0x10) {
                error = "new styles are not written";
                return false;
            }
        } else if (b.ub(1) == 1) {
            const int n = static_cast<int>(b.ub(4)) + 2;
            if (b.ub(1)) {
                b.sb(n);
                b.sb(n);
            } else {
                b.ub(1);
                b.sb(n);
            }
        } else {
            const int n = static_cast<int>(b.ub(4)) + 2;
            for (int i = 0; i < 4; ++i)
                b.sb(n);
        }
        ++records;
    }
    b.align();
    if (records < 3) {
        error = "a shape with fewer than three records";
        return false;
    }
    return true;
}

bool placeObject2(Bits& b, std::string& error)
{
    const uint8_t flags = b.u8();
    b.u16();
    if (flags & 0x02)
        b.u16();
    if (flags & 0x04)
        matrix(b);
    if (flags & 0x08)
        cxformWithAlpha(b);
    if (flags & 0x10)
        b.u16();
    if (flags & 0x20)
        b.str();
    if (flags & 0xC0) {
        error = "clip depth or clip actions are not written";
        return false;
    }
    return true;
}

void readTags(const std::string& data, size_t pos, size_t end, bool inSprite, SwfReader::Summary& s, int& frames,
              bool& ended);

bool button2(Bits& b, std::string& error, SwfReader::Summary& s)
{
    b.u16();
    b.u8();
    const size_t offsetAt = b.pos();
    const uint16_t actionOffset = b.u16();
    while (true) {
        const uint8_t flags = b.u8();
        if (flags == 0 || b.overrun)
            break;
        b.u16();
        b.u16();
        matrix(b);
        cxformWithAlpha(b);
    }
    if (actionOffset == 0)
        return true;
    if (b.pos() != offsetAt + actionOffset) {
        error = "button action offset points elsewhere";
        return false;
    }
    while (true) {
        const uint16_t size = b.u16();
        const uint16_t conditions = b.u16();
        // Read as a little-endian word, the first flag byte is the low byte; 0x08 is "released".
        if (!(conditions & 0x0008)) {
            error = "a button action that does not run on release";
            return false;
        }
        if (!actions(b, error))
            return false;
        ++s.buttonActions;
        if (size == 0)
            break;
    }
    return true;
}

void readTags(const std::string& data, size_t pos, size_t end, bool inSprite, SwfReader::Summary& s, int& frames,
              bool& ended)
{
    while (pos + 2 <= end) {
        const uint16_t header
            = static_cast<uint16_t>(static_cast<uint8_t>(data[pos]) | static_cast<uint8_t>(data[pos + 1]) << 8);
        const int code = header >> 6;
        size_t length = header & 0x3F;
        pos += 2;
        if (length == 0x3F) {
            if (pos + 4 > end) {
                s.errors.push_back("long tag header past the end");
                return;
            }
            length = static_cast<uint8_t>(data[pos]) | static_cast<uint8_t>(data[pos + 1]) << 8
                | static_cast<uint8_t>(data[pos + 2]) << 16
                | static_cast<size_t>(static_cast<uint8_t>(data[pos + 3])) << 24;
            pos += 4;
        }
        if (pos + length > end) {
            s.errors.push_back("tag " + std::to_string(code) + " runs past the end");
            return;
        }
        Bits b(data, pos, pos + length);
        std::string error;
        bool ok = true;
        bool checkEnd = true;
        switch (code) {
        case 0:
            ended = true;
            if (pos + length != end)
                s.errors.push_back("bytes after the end tag");
            return;
        case 1:
            ++frames;
            break;
        case 2:
            ok = shape(b, error);
            ++s.shapes;
            break;
        case 12:
            ok = actions(b, error);
            ++s.doActions;
            break;
        case 26:
            ok = placeObject2(b, error);
            break;
        case 28:
            b.u16();
            break;
        case 43:
            b.str();
            break;
        case 34:
            if (inSprite)
                error = "definition inside a sprite", ok = false;
            else
                ok = button2(b, error, s);
            ++s.buttons;
            break;
        case 39: {
            if (inSprite) {
                error = "sprite inside a sprite";
                ok = false;
                break;
            }
            b.u16();
            const int declared = b.u16();
            int spriteFrames = 0;
            bool spriteEnded = false;
            readTags(data, pos + 4, pos + length, true, s, spriteFrames, spriteEnded);
            if (!spriteEnded)
                s.errors.push_back("sprite without an end tag");
            if (spriteFrames != declared)
                s.errors.push_back("sprite frame count differs from its frames");
            ++s.sprites;
            checkEnd = false;
            break;
        }
        case 9:
            b.skip(3);
            break;
        case 69:
            b.skip(4);
            break;
        default:
            checkEnd = false;
            s.errors.push_back("unexpected tag " + std::to_string(code));
        }
        if (!ok)
            s.errors.push_back("tag " + std::to_string(code) + ": " + error);
        else if (b.overrun)
            s.errors.push_back("tag " + std::to_string(code) + " overruns its length");
        else if (checkEnd && !b.atEnd())
            s.errors.push_back("tag " + std::to_string(code) + " has unread bytes");
        pos += length;
    }
}

} // namespace

SwfReader::Summary SwfReader::read(const std::string& data)
{
    Summary s;
    if (data.size() < 21 || data.compare(0, 3, "FWS") != 0) {
        s.errors.push_back("not an uncompressed movie");
        return s;
    }
    s.version = static_cast<uint8_t>(data[3]);
    s.declaredLength = static_cast<uint8_t>(data[4]) | static_cast<uint8_t>(data[5]) << 8
        | static_cast<uint8_t>(data[6]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(data[7])) << 24;
    Bits b(data, 8, data.size());
    rect(b);
    b.u16();
    s.frameCount = b.u16();
    const size_t first = b.pos();
    if (data.size() < first + 2
        || (static_cast<uint8_t>(data[first]) | static_cast<uint8_t>(data[first + 1]) << 8) >> 6 != 69)
        s.errors.push_back("the file attributes tag is not first");
    readTags(data, b.pos(), data.size(), false, s, s.showFrames, s.endsWithEnd);
    return s;
}
