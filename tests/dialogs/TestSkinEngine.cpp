#include "dialogs/CSkinEngine.h"
#include "tests/dialogs/SkinTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class SkinEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        copyShippedSkin(dir, "DivOR.ssk");
        copyShippedSkin(dir, "DivOR-blue.ssk");
    }
    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
    }
    std::string skin(const char* name) const { return dir.path() + "skins/" + name; }

    TempDir dir;
    CSkinEngine engine;
};

} // namespace

TEST_F(SkinEngineTest, LoadsFilesAndKeepsThePreviousSkinOnAFailedLoad)
{
    ASSERT_TRUE(engine.loadSkinFile(skin("DivOR.ssk")));
    EXPECT_TRUE(engine.isDark());
    EXPECT_EQ(engine.colour(15), 0x2D2826u);

    TempDir::writeFile(dir.file("broken.ssk"), "[skin]\n");
    EXPECT_FALSE(engine.loadSkinFile(dir.file("broken.ssk")));
    EXPECT_FALSE(engine.loadSkinFile(dir.file("missing.ssk")));
    EXPECT_EQ(engine.colour(15), 0x2D2826u);

    ASSERT_TRUE(engine.loadSkinFile(skin("DivOR-blue.ssk")));
    EXPECT_FALSE(engine.isDark());
    EXPECT_EQ(engine.colour(15), 0xF5E6D6u);

    ASSERT_TRUE(engine.loadBuiltinSkin());
    EXPECT_EQ(engine.colour(15), 0x2D2826u);
}

TEST_F(SkinEngineTest, TintWithTheSkinsOwnColourChangesNothing)
{
    for (const char* name : { "DivOR.ssk", "DivOR-blue.ssk" }) {
        ASSERT_TRUE(engine.loadSkinFile(skin(name)));
        const QString before = engine.styleSheet();
        engine.tint(engine.colour(15), 1.0, 0);
        EXPECT_EQ(engine.styleSheet(), before) << name;
    }
}

TEST_F(SkinEngineTest, TintTurnsTheSkinToTheTintsHueKeepingLightnessAndTexts)
{
    ASSERT_TRUE(engine.loadSkinFile(skin("DivOR-blue.ssk")));
    const QColor base = fromRef(engine.colour(15));
    const uint32_t text = engine.colour(0);
    for (uint32_t tint : { 0x73D78Cu, 0xDE86FFu, 0x63A6FFu }) {
        engine.tint(tint, 1.0, 0);
        const QColor window = fromRef(engine.colour(15));
        EXPECT_NEAR(window.hslHueF(), fromRef(tint).hslHueF(), 0.01) << std::hex << tint;
        EXPECT_NEAR(window.lightnessF(), base.lightnessF(), 0.01);
        EXPECT_EQ(engine.colour(0), text) << "texts stay readable";
    }
    engine.tint(0xDE86FF, 0.0, 0);
    EXPECT_EQ(fromRef(engine.colour(15)), base) << "no strength, no tint";
}

TEST_F(SkinEngineTest, TakingEffectRestylesEveryOpenWindowAtOnce)
{
    QWidget first;
    QWidget second;
    for (QWidget* w : { &first, &second }) {
        w->resize(60, 40);
        engine.skinWindow(w, 1, 1);
        w->show();
    }
    QLineEdit edit(&second);
    edit.setGeometry(10, 10, 40, 20);

    ASSERT_TRUE(engine.loadSkinFile(skin("DivOR.ssk")));
    engine.takeEffect(0);
    for (QWidget* w : { &first, &second })
        EXPECT_EQ(QColor(w->grab().toImage().pixel(2, 2)), fromRef(engine.colour(15)));
    EXPECT_EQ(edit.palette().color(QPalette::Text), fromRef(engine.colour(0)));

    ASSERT_TRUE(engine.loadSkinFile(skin("DivOR-blue.ssk")));
    engine.tint(0x63A6FF, 1.0, 0);
    engine.takeEffect(0);
    for (QWidget* w : { &first, &second })
        EXPECT_EQ(QColor(w->grab().toImage().pixel(2, 2)), fromRef(engine.colour(15)));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), fromRef(engine.colour(15)));
}

TEST_F(SkinEngineTest, ControlTextAndEditHooks)
{
    QWidget control;
    engine.setControlText(&control, "隐藏左边窗口");
    EXPECT_EQ(control.toolTip(), QStringLiteral("隐藏左边窗口"));

    QLineEdit edit;
    engine.releaseEdit(&edit);
    EXPECT_FALSE(edit.property("skinEdit").toBool());
    engine.hookEdit(&edit, 0, 1);
    EXPECT_TRUE(edit.property("skinEdit").toBool());
    engine.setControlFlag(nullptr, 1); // nothing to skin, nothing happens
}
