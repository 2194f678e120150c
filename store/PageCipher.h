#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// XXTEA (corrected block TEA) over a whole database page taken as little-endian 32-bit words,
// keyed with the MD5 digest of a pass phrase.
class PageCipher
{
public:
    using Key = std::array<uint32_t, 4>;

    explicit PageCipher(std::string_view passPhrase);
    explicit PageCipher(const Key& key)
        : m_key(key)
    {
    }

    // The 16-byte MD5 digest of the phrase as four little-endian words.
    static Key deriveKey(std::string_view passPhrase);

    // In place; size is a multiple of 4 and at least 8 (smaller blocks are left alone).
    void encipher(unsigned char* data, size_t size) const;
    void decipher(unsigned char* data, size_t size) const;

    // The same on words, for checking against published vectors.
    static void encipherWords(uint32_t* v, size_t n, const Key& key);
    static void decipherWords(uint32_t* v, size_t n, const Key& key);

    const Key& key() const { return m_key; }

private:
    Key m_key;
};
