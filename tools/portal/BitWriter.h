#pragma once

#include <cstdint>
#include <string>

// Bit-packed fields of the movie format: most significant bit first, byte-aligned on demand.
class BitWriter
{
public:
    void writeUB(uint32_t value, int bits);
    void writeSB(int32_t value, int bits);
    void align();
    std::string bytes();

    // Bits needed to hold a value as a signed (two's complement) or unsigned field.
    static int signedBits(int32_t value);
    static int unsignedBits(uint32_t value);

private:
    std::string m_bytes;
    uint8_t m_current = 0;
    int m_used = 0;
};
