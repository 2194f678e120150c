#include "platform/Gbk.h"

#include <gtest/gtest.h>

TEST(Gbk, LiteralsAreGbkBytes)
{
    EXPECT_EQ(std::string("本地").size(), 4u);
    EXPECT_EQ(Gbk::toQString("本地小游戏"), QStringLiteral(u"本地小游戏"));
    EXPECT_EQ(Gbk::fromQString(QStringLiteral(u"本地小游戏")), std::string("本地小游戏"));
}

TEST(Gbk, Utf8RoundTrip)
{
    const std::string utf8 = "\xe6\x9c\xac\xe5\x9c\xb0"; // 本地 in UTF-8
    EXPECT_EQ(Gbk::fromUtf8(utf8), std::string("本地"));
    EXPECT_EQ(Gbk::toUtf8("本地"), utf8);
    EXPECT_EQ(Gbk::toUtf8("plain"), "plain");
}

TEST(Gbk, InvalidBytesDoNotStopTheConversion)
{
    EXPECT_EQ(Gbk::toUtf8(std::string("a\xff") + "b"), "a?b");
}

TEST(Gbk, CharacterCounts)
{
    EXPECT_EQ(Gbk::charCount("ab本地c"), 5u);
    EXPECT_EQ(Gbk::bytesOfChars("ab本地c", 3), 4u);
    EXPECT_EQ(Gbk::bytesOfChars("ab", 5), 2u);
    // A trail byte equal to '\\' or a letter belongs to its character; GB18030's four-byte form is one.
    EXPECT_EQ(Gbk::charLength("\x81\x5c", 0), 2u);
    EXPECT_EQ(Gbk::charLength("\x81\x30\x81\x30", 0), 4u);
    EXPECT_EQ(Gbk::charLength("\x81", 0), 1u);
}

TEST(Gbk, CaseFoldingLeavesTrailBytesAlone)
{
    EXPECT_TRUE(Gbk::equalsNoCase("Publish", "PUBLISH"));
    EXPECT_TRUE(Gbk::equalsNoCase("本地Ab", "本地aB"));
    EXPECT_FALSE(Gbk::equalsNoCase("\x81\x41", "\x81\x61")); // two different double-byte characters
    EXPECT_FALSE(Gbk::equalsNoCase("ab", "abc"));
}
