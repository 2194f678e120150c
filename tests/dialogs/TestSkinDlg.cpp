#include "core/Config.h"
#include "dialogs/CSkinDlg.h"
#include "dialogs/CSkinEngine.h"
#include "dialogs/CSkinLoader.h"
#include "dialogs/ISkinTarget.h"
#include "panels/CButtonST.h"
#include "platform/Gbk.h"
#include "platform/Messages.h"
#include "tests/dialogs/SkinTestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

class SkinDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FileOps::setProgramDirForTests(dir.path());
        copyShippedSkin(dir, "DivOR-blue.ssk");
        main.resize(300, 200);
        main.show();
        picker.init();
    }
    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
    }
    void activate(QWidget* w)
    {
        w->activateWindow();
        QApplication::setActiveWindow(w);
    }

    TempDir dir;
    RecordingWindow main;
    SkinTint target;
    CSkinEngine engine;
    CSkinLoader loader{ engine };
    CSkinDlg picker{ &main, &target, &loader };
};

} // namespace

TEST_F(SkinDlgTest, SixRowsInThePickersOrderWithTheirLabels)
{
    EXPECT_EQ(picker.size(), QSize(100, 120));
    const struct
    {
        int id;
        const char* label;
    } rows[] = { { 40512, "黑色" }, { 40514, "深蓝" }, { 40513, "浅蓝" },
                 { 40515, "青草" }, { 40516, "草莓" }, { 40517, "橘子" } };
    for (int row = 0; row < 6; ++row) {
        auto* b = picker.findChild<CButtonST*>(QString::number(rows[row].id));
        ASSERT_NE(b, nullptr) << rows[row].id;
        EXPECT_EQ(b->geometry(), QRect(0, row * 20, 100, 20));
        EXPECT_EQ(b->toolTip(), Gbk::toQString(rows[row].label));
        EXPECT_EQ(b, picker.button(rows[row].id - CSkinDlg::FirstButtonId));
    }
    for (int id : CSkinDlg::HiddenButtonIds) {
        auto* b = picker.findChild<CButtonST*>(QString::number(id));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isHidden());
    }
}

TEST_F(SkinDlgTest, PickingAppliesTheVariantAndTellsTheParent)
{
    picker.show();
    activate(&picker);
    picker.button(4)->click(); // 草莓
    ASSERT_EQ(main.messages.size(), 1u);
    EXPECT_EQ(main.messages[0].msg, Msg::SkinColours);
    EXPECT_EQ(main.messages[0].wParam, engine.colour(15));
    EXPECT_EQ(main.messages[0].lParam, 0);
    EXPECT_EQ(target.tintColour(), 0xDE86FFu);
    EXPECT_FALSE(Config::instance().darkSkin);

    picker.button(4)->click(); // already applied: the loader does nothing, the parent still hears
    ASSERT_EQ(main.messages.size(), 2u);
    EXPECT_EQ(main.messages[1].wParam, main.messages[0].wParam);

    picker.button(2)->click(); // 深蓝, dark
    ASSERT_EQ(main.messages.size(), 3u);
    EXPECT_EQ(main.messages[2].lParam, 1);
    EXPECT_TRUE(Config::instance().darkSkin);
}

TEST_F(SkinDlgTest, WithoutAFocusedButtonBlackIsApplied)
{
    picker.pick();
    ASSERT_EQ(main.messages.size(), 1u);
    EXPECT_EQ(main.messages[0].lParam, 1);
    EXPECT_EQ(main.messages[0].wParam, 0x2D2826u);
}

TEST_F(SkinDlgTest, HidesWhenDeactivated)
{
    picker.show();
    activate(&picker);
    if (!picker.isActiveWindow())
        GTEST_SKIP() << "no window activation on this platform";
    activate(&main);
    EXPECT_FALSE(picker.isVisible());
}
