#include "dialogs/CSkinFile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const char* kGood = "; comment\n[skin]\nname=T\ndark=1\n[colours]\n1=#010203 ; text\n15=#26282d\n[keep]\n1\n"
                    "[style]\nQWidget { color: @c1; background: @c15; border-color: @c9; }\n";

} // namespace

TEST(SkinFile, ReadsColoursKeptNumbersAndTheStyle)
{
    CSkinFile file;
    ASSERT_TRUE(file.parse(kGood));
    EXPECT_EQ(file.name(), QStringLiteral("T"));
    EXPECT_TRUE(file.isDark());
    EXPECT_EQ(file.colours().at(15), QColor(0x26, 0x28, 0x2d));
    EXPECT_EQ(file.kept(), std::set<int>{ 1 });
    // @c15 is not @c1 followed by "5"; an unknown number stays as written.
    EXPECT_EQ(file.styleSheet(file.colours()),
              QStringLiteral("QWidget { color: #010203; background: #26282d; border-color: @c9; }\n"));
}

TEST(SkinFile, AnythingButACompleteSkinIsRefusedAndChangesNothing)
{
    const QByteArray broken[] = {
        "",
        QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11),
        "[skin]\n[colours]\n15=#26282d\n", // no style
        "[skin]\n[colours]\n1=#010203\n[style]\n", // no window colour
        "[colours]\n15=#26282d\n[style]\n", // no skin section
        "[skin]\n[colours]\n15=red\n[style]\n", // not a #rrggbb colour
        "[skin]\n[colours]\n15=#26282d\n40=#000000\n[style]\n", // number out of range
        "[skin]\n[colours]\n15=#26282d\n[other]\nx=1\n[style]\n", // unknown section
        "[skin]\n[colours]\n15=#26282d\n[keep]\n1,x\n[style]\n", // bad kept number
        "[skin]\nno equals sign\n[colours]\n15=#26282d\n[style]\n",
    };
    CSkinFile file;
    ASSERT_TRUE(file.parse(kGood));
    for (const QByteArray& text : broken) {
        EXPECT_FALSE(file.parse(text)) << text.toStdString();
        EXPECT_EQ(file.name(), QStringLiteral("T"));
        EXPECT_EQ(file.colours().size(), 2u);
    }
}

TEST(SkinFile, TheShippedSkinsParse)
{
    for (const char* name : { "DivOR.ssk", "DivOR-blue.ssk" }) {
        QFile f(QStringLiteral(PELO_RES_DIR "/skins/") + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        CSkinFile file;
        ASSERT_TRUE(file.parse(f.readAll())) << name;
        EXPECT_EQ(file.isDark(), std::string(name) == "DivOR.ssk");
        const QString sheet = file.styleSheet(file.colours());
        EXPECT_FALSE(sheet.contains(QLatin1String("@c"))) << "every colour the style names is defined";
        EXPECT_TRUE(sheet.contains(QLatin1String("WenQuanYi Micro Hei")));
    }
}
