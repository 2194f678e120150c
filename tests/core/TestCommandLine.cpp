#include "core/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, StartRequests)
{
    struct Case
    {
        const char* text;
        bool autorun, updated, game;
        const char* name;
        const char* url;
    };
    const Case cases[] = {
        { "", false, false, false, "", "" },
        { "-autorun", true, false, false, "", "" },
        { "-update", false, true, false, "", "" },
        { "-update -autorun", true, false, false, "", "" }, // -autorun wins
        { "-autorun game\\A\\b.swf", true, false, false, "", "" },
        { "-installupdate", false, false, false, "", "" }, // not "-update"
        { "-Autorun", false, false, false, "", "" }, // case-sensitive
        { "xautorun", false, false, false, "", "" },
        { "x-autorunx", true, false, false, "", "" }, // plain substring
        { "xgame\\MyGame\\games/1.swf", false, false, true, "MyGame", "games/1.swf" },
        { "game", false, false, true, "", "" },
        { "game\\Only", false, false, true, "Only", "" },
        { "game\\\\url", false, false, true, "", "url" },
        { "game\\A\\B\\C", false, false, true, "A", "B" },
        { "GAME\\A\\B", false, false, false, "", "" },
        // A double-byte character whose second byte is 0x5C stays whole.
        { "game\\嘰嘰\\u", false, false, true, "嘰嘰", "u" },
    };
    for (const Case& c : cases) {
        const CommandLine::StartRequest r = CommandLine(c.text).startRequest();
        EXPECT_EQ(r.autorun, c.autorun) << c.text;
        EXPECT_EQ(r.justUpdated, c.updated) << c.text;
        EXPECT_EQ(r.directGame, c.game) << c.text;
        EXPECT_EQ(r.gameName, c.name) << c.text;
        EXPECT_EQ(r.gameUrl, c.url) << c.text;
    }
}

TEST(CommandLine, JoinsArgumentsAfterTheProgramNameAsGbk)
{
    std::string a0 = "EmberGame", a1 = "-autorun", a2 = "game\\\xe6\x9c\xac\xe5\x9c\xb0\\x"; // UTF-8 "本地"
    char* argv[] = { a0.data(), a1.data(), a2.data() };
    const CommandLine line = CommandLine::fromArgs(3, argv);
    EXPECT_EQ(line.text(), "-autorun game\\本地\\x");
    EXPECT_TRUE(line.contains("-autorun"));
    EXPECT_FALSE(line.contains("EmberGame"));
    EXPECT_EQ(CommandLine::fromArgs(1, argv).text(), "");
}
