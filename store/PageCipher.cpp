#include "store/PageCipher.h"

#include <bit>
#include <cstring>
#include <openssl/evp.h>

namespace {

constexpr uint32_t Delta = 0x9E3779B9;

// Word access to a byte page; the page is little-endian whatever the host is.
struct BytesLE
{
    unsigned char* p;
    uint32_t get(size_t i) const
    {
        uint32_t v;
        std::memcpy(&v, p + 4 * i, 4);
        if constexpr (std::endian::native == std::endian::big)
            v = __builtin_bswap32(v);
        return v;
    }
    void set(size_t i, uint32_t v) const
    {
        if constexpr (std::endian::native == std::endian::big)
            v = __builtin_bswap32(v);
        std::memcpy(p + 4 * i, &v, 4);
    }
};

struct Words
{
    uint32_t* p;
    uint32_t get(size_t i) const { return p[i]; }
    void set(size_t i, uint32_t v) const { p[i] = v; }
};

inline uint32_t mx(uint32_t y, uint32_t z, uint32_t sum, size_t p, uint32_t e, const PageCipher::Key& k)
{
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

template <typename V> void encipherBlock(const V& v, size_t n, const PageCipher::Key& k)
{
    if (n < 2)
        return;
    unsigned rounds = 6 + 52 / n;
    uint32_t sum = 0;
    uint32_t z = v.get(n - 1);
    uint32_t y;
    do {
        sum += Delta;
        const uint32_t e = (sum >> 2) & 3;
        size_t p = 0;
        for (; p < n - 1; ++p) {
            y = v.get(p + 1);
            z = v.get(p) + mx(y, z, sum, p, e, k);
            v.set(p, z);
        }
        y = v.get(0);
        z = v.get(n - 1) + mx(y, z, sum, p, e, k);
        v.set(n - 1, z);
    } while (--rounds);
}

template <typename V> void decipherBlock(const V& v, size_t n, const PageCipher::Key& k)
{
    if (n < 2)
        return;
    unsigned rounds = 6 + 52 / n;
    uint32_t sum = rounds * Delta;
    uint32_t y = v.get(0);
    uint32_t z;
    do {
        const uint32_t e = (sum >> 2) & 3;
        size_t p = n - 1;
        for (; p > 0; --p) {
            z = v.get(p - 1);
            y = v.get(p) - mx(y, z, sum, p, e, k);
            v.set(p, y);
        }
        z = v.get(n - 1);
        y = v.get(0) - mx(y, z, sum, p, e, k);
        v.set(0, y);
        sum -= Delta;
    } while (--rounds);
}

} // namespace

PageCipher::PageCipher(std::string_view passPhrase)
    : m_key(deriveKey(passPhrase))
{
}

PageCipher::Key PageCipher::deriveKey(std::string_view passPhrase)
{
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int length = 0;
    EVP_Digest(passPhrase.data(), passPhrase.size(), digest, &length, EVP_md5(), nullptr);
    Key key{};
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = BytesLE{ digest }.get(i);
    return key;
}

void PageCipher::encipher(unsigned char* data, size_t size) const
{
    encipherBlock(BytesLE{ data }, size / 4, m_key);
}

void PageCipher::decipher(unsigned char* data, size_t size) const
{
    decipherBlock(BytesLE{ data }, size / 4, m_key);
}

void PageCipher::encipherWords(uint32_t* v, size_t n, const Key& key)
{
    encipherBlock(Words{ v }, n, key);
}

void PageCipher::decipherWords(uint32_t* v, size_t n, const Key& key)
{
    decipherBlock(Words{ v }, n, key);
}
