#include "BitWriter.h"

void BitWriter::writeUB(uint32_t value, int bits)
{
    for (int i = bits - 1; i >= 0; --i) {
        m_current = static_cast<uint8_t>((m_current << 1) | ((value >> i) & 1u));
        if (++m_used == 8) {
            m_bytes += static_cast<char>(m_current);
            m_current = 0;
            m_used = 0;
        }
    }
}

void BitWriter::writeSB(int32_t value, int bits)
{
    writeUB(static_cast<uint32_t>(value) & (bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1)), bits);
}

void BitWriter::align()
{
    if (m_used > 0)
        writeUB(0, 8 - m_used);
}

std::string BitWriter::bytes()
{
    align();
    return m_bytes;
}

int BitWriter::signedBits(int32_t value)
{
    int bits = 1;
    while (bits < 32) {
        const int64_t low = -(int64_t(1) << (bits - 1));
        const int64_t high = (int64_t(1) << (bits - 1)) - 1;
        if (value >= low && value <= high)
            break;
        ++bits;
    }
    return bits;
}

int BitWriter::unsignedBits(uint32_t value)
{
    int bits = 0;
    while (bits < 32 && (value >> bits) != 0)
        ++bits;
    return bits;
}
