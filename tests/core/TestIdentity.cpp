#include "core/Identity.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

std::string decode(const std::string& code)
{
    QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(code), QByteArray::AbortOnBase64DecodingErrors);
    const char key[] = "qmvtrk";
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ key[i % 6]);
    return bytes.toStdString();
}

} // namespace

TEST(ClientCode, InterleavesTagMacAndVersion)
{
    struct Case
    {
        const char* tag;
        const char* mac;
        const char* expected;
    };
    const Case cases[] = {
        { "ABCDEFGHIJKLMNOP", "00-11-22-33-44-55", "ABCD00-11IJKL55EFGH-22-3MNOP3-44-1.0.2" },
        // Not exactly 16 characters: the whole tag is replaced.
        { "ABCDEFGHIJKLMNO", "00-11-22-33-44-55", "123400-119012555678-22-334563-44-1.0.2" },
        { "ABCDEFGHIJKLMNOPQ", "00-11-22-33-44-55", "123400-119012555678-22-334563-44-1.0.2" },
        // No adapter: the substitute address.
        { "ABCDEFGHIJKLMNOP", "", "ABCD11-22IJKL66EFGH-33-4MNOP4-55-1.0.2" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Identity::codeText(c.tag, c.mac, "1.0.2"), c.expected) << c.tag << " " << c.mac;
}

TEST(ClientCode, ScramblesWithTheKeyAndEncodesBase64)
{
    EXPECT_EQ(Identity::encode(""), "");
    EXPECT_EQ(Identity::encode("qmvtrk"), "AAAAAAAA"); // the key XORs itself to zero bytes
    EXPECT_EQ(Identity::encode("qmvtrkqmv"), "AAAAAAAAAAAA");
    EXPECT_EQ(Identity::encode("qmvt"), "AAAAAA==");

    const std::string text = Identity::codeText("ABCDEFGHIJKLMNOP", "00-11-22-33-44-55", "1.0.2");
    const std::string code = Identity::encode(text);
    EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(decode(code), text);

    // Only the first 255 bytes are used.
    const std::string longText(300, 'z');
    EXPECT_EQ(decode(Identity::encode(longText)), longText.substr(0, 255));
}

TEST(ClientCode, KeptForTheProcess)
{
    const std::string& first = Identity::clientCode();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(&first, &Identity::clientCode());
    const std::string& mac = Identity::mac();
    EXPECT_TRUE(mac.empty() || mac.size() == 17u) << mac;
}
