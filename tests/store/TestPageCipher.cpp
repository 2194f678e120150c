#include "store/PageCipher.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace {

struct WordVector
{
    PageCipher::Key key;
    std::vector<uint32_t> plain;
    std::vector<uint32_t> cipher;
};

// Published XXTEA vectors (TeaCrypt, Logan J. Drews), 64 to 128 bits.
const WordVector Published[] = {
    { { 0, 0, 0, 0 }, { 0, 0 }, { 0x053704AB, 0x575D8C80 } },
    { { 0, 0, 0, 0 }, { 0x01020304, 0x05060708 }, { 0xE6911910, 0x0C35DCDA } },
    { { 0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF }, { 0x01234567, 0x89ABCDEF }, { 0x34354989, 0xDD7D1A7A } },
    { { 0, 0, 0, 0 }, { 0x00010203, 0x04050607, 0x08090A0B }, { 0x5A545AAC, 0x684EB2CB, 0x3E1B8AA0 } },
    { { 0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF },
      { 0x01234567, 0x89ABCDEF, 0x01234567 },
      { 0xEBC5DD46, 0xBE0FEE71, 0xC6BF7193 } },
    { { 0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF },
      { 0x01234567, 0x89ABCDEF, 0x01234567, 0x89ABCDEF },
      { 0x2B4AB1A4, 0x0E487B6D, 0x9A3AACC7, 0xE4132216 } },
};

std::vector<unsigned char> patternPage(size_t size)
{
    std::vector<unsigned char> page(size);
    for (size_t i = 0; i < size; ++i)
        page[i] = static_cast<unsigned char>(i * 7 + 3);
    return page;
}

} // namespace

TEST(PageCipher, PublishedWordVectors)
{
    for (const WordVector& v : Published) {
        std::vector<uint32_t> words = v.plain;
        PageCipher::encipherWords(words.data(), words.size(), v.key);
        EXPECT_EQ(words, v.cipher);
        PageCipher::decipherWords(words.data(), words.size(), v.key);
        EXPECT_EQ(words, v.plain);
    }
}

// Whole pages under an MD5-derived key, against the independent reference in the test data.
TEST(PageCipher, PagesMatchTheReference)
{
    std::ifstream vectors(std::string(PELO_STORE_DATA) + "/xxtea_pages.txt");
    ASSERT_TRUE(vectors.good());
    int checked = 0;
    std::string line;
    while (std::getline(vectors, line)) {
        std::istringstream fields(line);
        std::string phrase, digest, head;
        size_t size = 0;
        fields >> phrase >> size >> digest >> head;
        const PageCipher cipher(phrase);
        std::vector<unsigned char> page = patternPage(size);
        cipher.encipher(page.data(), page.size());
        const QByteArray bytes(reinterpret_cast<const char*>(page.data()), static_cast<qsizetype>(page.size()));
        EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString(), digest)
            << phrase << " " << size;
        EXPECT_EQ(bytes.left(32).toHex().toStdString(), head);
        cipher.decipher(page.data(), page.size());
        EXPECT_EQ(page, patternPage(size));
        ++checked;
    }
    EXPECT_EQ(checked, 8);
}

TEST(PageCipher, KeyIsTheMd5DigestAsLittleEndianWords)
{
    // MD5("") = d41d8cd98f00b204e9800998ecf8427e
    const PageCipher::Key key = PageCipher::deriveKey("");
    EXPECT_EQ(key[0], 0xd98c1dd4u);
    EXPECT_EQ(key[1], 0x04b2008fu);
    EXPECT_EQ(key[2], 0x980980e9u);
    EXPECT_EQ(key[3], 0x7e42f8ecu);
}
