#include "panels/CButtonST.h"
#include "platform/CWndBase.h"
#include "platform/FileOps.h"
#include "platform/Launcher.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr uint32_t kGreen = 0x00FF00;
const QColor kBack(30, 40, 50);

// A pixmap in one colour with a square of another in its middle.
QPixmap framed(const QColor& outer, const QColor& inner, int side = 20)
{
    QPixmap pm(side, side);
    pm.fill(outer);
    QPainter p(&pm);
    p.fillRect(QRect(side / 4, side / 4, side / 2, side / 2), inner);
    return pm;
}

QColor pixel(QWidget& w, QPoint at)
{
    return QColor(w.grab().toImage().pixel(at));
}

void hover(QWidget& w)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), w.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&w, &enter);
}

void leave(QWidget& w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(&w, &e);
}

void mouse(QWidget& w, QEvent::Type type)
{
    const QPointF at(5, 5);
    QMouseEvent e(type, at, w.mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

class Owner : public CWndBase
{
public:
    std::vector<std::pair<uint32_t, WPARAM>> messages;

protected:
    LRESULT onMessage(uint32_t msg, WPARAM wParam, LPARAM) override
    {
        messages.emplace_back(msg, wParam);
        return 0;
    }
};

class ButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        button.resize(40, 40);
        button.setColours(CButtonST::toColourRef(kBack), 0xB4B4B4);
        button.show();
    }
    CButtonST button;
};

} // namespace

TEST_F(ButtonTest, TransparentColourIsNotDrawnAndTheHotPictureShowsWhileHovering)
{
    button.setBitmaps(framed(Qt::red, QColor(0, 255, 0)), kGreen, framed(Qt::blue, QColor(0, 255, 0)), kGreen);
    const QPoint middle(20, 20), ring(12, 12);
    EXPECT_EQ(pixel(button, middle), kBack);
    EXPECT_EQ(pixel(button, ring), QColor(Qt::red));

    hover(button);
    EXPECT_TRUE(button.isHovering());
    EXPECT_EQ(pixel(button, ring), QColor(Qt::blue));
    EXPECT_EQ(pixel(button, middle), kBack) << "the hot picture keys out its own colour";

    leave(button);
    EXPECT_FALSE(button.isHovering());
    EXPECT_EQ(pixel(button, ring), QColor(Qt::red));
}

TEST_F(ButtonTest, OnlyANormalPictureShowsTheSameWhileHovering)
{
    button.setBitmaps(framed(Qt::red, Qt::yellow), kGreen);
    hover(button);
    EXPECT_EQ(pixel(button, { 20, 20 }), QColor(Qt::yellow));
    EXPECT_EQ(pixel(button, { 12, 12 }), QColor(Qt::red));
}

TEST_F(ButtonTest, PicturesByNumberAreKeyedToo)
{
    const QRect picture(10, 10, 20, 20);
    button.setBitmaps(336, kGreen, 286, kGreen);
    const QImage normal = button.grab().toImage().copy(picture);
    hover(button);
    EXPECT_NE(button.grab().toImage().copy(picture), normal);
    button.setBitmaps(336, kGreen, 0, kGreen);
    EXPECT_EQ(button.grab().toImage().copy(picture), normal) << "no hot picture: the normal one while hovering";
}

TEST_F(ButtonTest, HoverClearsOnLeavingLosingFocusAndHidingFlatOrNot)
{
    const std::function<void(CButtonST&)> endings[] = {
        [](CButtonST& b) { leave(b); },
        [](CButtonST& b) {
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(&b, &out);
        },
        [](CButtonST& b) { b.hide(); },
        [](CButtonST& b) { b.setEnabled(false); },
    };
    for (bool flat : { true, false })
        for (const auto& end : endings) {
            CButtonST b;
            b.setFlat(flat);
            b.show();
            hover(b);
            ASSERT_TRUE(b.isHovering());
            end(b);
            EXPECT_FALSE(b.isHovering()) << "flat " << flat;
        }
}

TEST_F(ButtonTest, DoubleClickIsTwoClicks)
{
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    mouse(button, QEvent::MouseButtonPress);
    mouse(button, QEvent::MouseButtonRelease);
    mouse(button, QEvent::MouseButtonDblClick);
    mouse(button, QEvent::MouseButtonRelease);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, CheckboxModeFlipsOnClickAndShowsInTheState)
{
    button.setCheckBox(true);
    EXPECT_FALSE(button.getCheck());
    button.click();
    EXPECT_TRUE(button.getCheck());
    EXPECT_TRUE(button.state() & CButtonST::StateChecked);
    button.setCheck(false);
    EXPECT_FALSE(button.state() & CButtonST::StateChecked);

    CButtonST plain;
    plain.setCheck(true);
    EXPECT_FALSE(plain.getCheck()) << "a plain button has no checked state";
}

TEST_F(ButtonTest, ChosenMenuItemIsPostedToTheOwnerAsACommand)
{
    Owner owner;
    QMenu menu;
    menu.addAction(QStringLiteral("a"))->setData(1324);
    QAction* chosen = menu.addAction(QStringLiteral("b"));
    chosen->setData(1330);
    button.setMenu(&menu, &owner);

    bool pushedWhileOpen = false;
    QTimer::singleShot(0, [&] {
        pushedWhileOpen = button.isMenuPushed() && (button.state() & CButtonST::StatePushed);
        menu.setActiveAction(chosen);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&menu, &enter);
    });
    button.click();
    EXPECT_TRUE(pushedWhileOpen);
    EXPECT_FALSE(button.isMenuPushed());
    QCoreApplication::processEvents();
    ASSERT_EQ(owner.messages.size(), 1u);
    EXPECT_EQ(owner.messages[0].first, CButtonST::WmCommand);
    EXPECT_EQ(owner.messages[0].second, WPARAM(1330));
}

TEST_F(ButtonTest, AddressModeHandsTheAddressToTheDesktop)
{
    std::vector<Launcher::Request> requests;
    Launcher::setRecorder([&requests](const Launcher::Request& r) {
        requests.push_back(r);
        return true;
    });
    button.setAddress("http://127.0.0.1/space.php?do=community");
    button.click();
    Launcher::setRecorder({});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, Launcher::Request::Document);
    EXPECT_EQ(requests[0].target, "http://127.0.0.1/space.php?do=community");
}

TEST_F(ButtonTest, TooltipBreaksLinesAndWrapsAt400Pixels)
{
    button.setTooltipText(std::string("保存游戏画面\r\nAlt+A"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("保存游戏画面\nAlt+A"));
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&button, &help);
    QLabel* tip = button.tooltipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());

    button.setTooltipText(QString(300, QChar(0x6E38)));
    QApplication::sendEvent(&button, &help);
    EXPECT_LE(tip->width(), CButtonST::TooltipMaxWidth);
    EXPECT_GT(tip->height(), tip->fontMetrics().height() * 2) << "long text wraps";

    leave(button);
    EXPECT_FALSE(tip->isVisible());
    button.setTooltipText(QStringLiteral("x"), false);
    QApplication::sendEvent(&button, &help);
    EXPECT_FALSE(tip->isVisible()) << "an inactive tip stays hidden";
}

TEST_F(ButtonTest, StateColoursAndTheSystemColourReset)
{
    button.setColourRef(CButtonST::BackIn, 0x0000FF); // red as a Windows colour value
    EXPECT_EQ(pixel(button, { 2, 20 }), kBack);
    hover(button);
    EXPECT_EQ(pixel(button, { 20, 20 }), QColor(Qt::red));

    QEvent theme(QEvent::ThemeChange);
    QApplication::sendEvent(&button, &theme);
    EXPECT_EQ(button.colour(CButtonST::BackOut), button.palette().color(QPalette::Button));
    EXPECT_EQ(button.colour(CButtonST::TextIn), button.palette().color(QPalette::ButtonText));
}

TEST_F(ButtonTest, ImageFileKeepsTheCaptionStripFree)
{
    TempDir dir;
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    const std::string path = dir.file("游戏.png");
    ASSERT_TRUE(image.save(QString::fromUtf8(FileOps::nativePath(path).c_str()), "PNG"));
    button.resize(100, 90);
    button.setText(QStringLiteral("x"));

    ASSERT_TRUE(button.setImageFile(path));
    EXPECT_EQ(pixel(button, { 50, 30 }), QColor(Qt::magenta));
    EXPECT_EQ(pixel(button, { 5, 80 }), kBack) << "the caption strip";

    ASSERT_TRUE(button.setImageFile(path, false));
    EXPECT_EQ(pixel(button, { 50, 80 }), QColor(Qt::magenta)) << "the whole button";

    EXPECT_FALSE(button.setImageFile(dir.file("missing.png")));
    EXPECT_EQ(pixel(button, { 50, 30 }), kBack);
}

TEST_F(ButtonTest, NonFlatFocusedButtonGetsABlackFrame)
{
    button.setFlat(false);
    QWidget* top = button.window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    button.setFocus();
    if (!button.hasFocus())
        GTEST_SKIP() << "no focus on this platform";
    EXPECT_EQ(pixel(button, { 0, 0 }), QColor(Qt::black));
    EXPECT_EQ(button.state(), CButtonST::StateFocus);
}
