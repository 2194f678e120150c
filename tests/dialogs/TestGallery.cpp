// Renders the bitmap buttons in each state, the skin picker and a sample window under each of
// the six skin variants into PNG files in the build tree, for a person to look at; asserts what
// a picture can show.
#include "core/Config.h"
#include "dialogs/CSkinDlg.h"
#include "dialogs/CSkinEngine.h"
#include "dialogs/CSkinLoader.h"
#include "dialogs/ISkinTarget.h"
#include "panels/CButtonST.h"
#include "platform/Gbk.h"
#include "platform/Messages.h"
#include "res/Res.h"
#include "tests/dialogs/SkinTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

const QString kDir = QStringLiteral(PELO_GALLERY_DIR);

struct Pair
{
    int normal;
    int hot;
    const char* what;
};

const Pair kPairs[] = {
    { 336, 286, "主页" }, { 338, 281, "后退" },     { 339, 283, "前进" },     { 337, 285, "刷新" },
    { 342, 297, "全屏" }, { 340, 295, "拍照" },     { 341, 296, "分享" },     { 298, 0, "历史" },
    { 301, 0, "菜单" },   { 331, 0, "搜索" },       { 364, 362, "上一页" },   { 366, 365, "下一页" },
    { 373, 371, "分离" }, { 375, 374, "停靠" },     { 379, 378, "左停靠" },   { 377, 376, "右停靠" },
    { 280, 194, "收回" }, { 221, 222, "关闭标签" }, { 389, 390, "关闭广告" }, { 344, 348, "社区" },
    { 343, 349, "聊天" }, { 346, 350, "游戏信息" }, { 382, 383, "游戏库" },
};

void hover(QWidget& w)
{
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), w.mapToGlobal(QPointF(3, 3)));
    QApplication::sendEvent(&w, &enter);
}

QString save(const QImage& image, const QString& name)
{
    QDir().mkpath(kDir);
    const QString path = kDir + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

QImage grabbed(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

enum class State { Normal, Hover, Pressed, Focus, Disabled };
const State kStates[] = { State::Normal, State::Hover, State::Pressed, State::Focus, State::Disabled };
const char* kStateNames[] = { "normal", "hover", "pressed", "focus (not flat)", "disabled" };

QImage buttonIn(State state, const Pair& pair, uint32_t background, uint32_t text, const QSize& size,
                const QString& caption = QString())
{
    QWidget stage;
    stage.resize(size);
    CButtonST b(&stage);
    b.resize(size);
    b.setColours(background, text);
    b.setBitmaps(pair.normal, 0x00FF00, pair.hot, 0x00FF00);
    b.setText(caption);
    stage.show();
    switch (state) {
    case State::Hover:
        hover(b);
        break;
    case State::Pressed:
        hover(b);
        b.setDown(true);
        break;
    case State::Focus:
        b.setFlat(false);
        stage.activateWindow();
        QApplication::setActiveWindow(&stage);
        b.setFocus();
        break;
    case State::Disabled:
        b.setEnabled(false);
        break;
    default:
        break;
    }
    return grabbed(b);
}

class GalleryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FileOps::setProgramDirForTests(dir.path());
        copyShippedSkin(dir, "DivOR-blue.ssk");
    }
    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
    }
    TempDir dir;
};

// A sample of the main window's parts as the skins draw them.
class SampleWindow : public QWidget
{
public:
    explicit SampleWindow(ISkinEngine& engine)
    {
        engine.skinWindow(this, 1, 1);
        resize(560, 330);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(8, 6, 8, 8);
        outer->setSpacing(6);

        auto* caption = new QHBoxLayout;
        auto* logo = new CButtonST;
        logo->setFixedSize(132, 28);
        logo->setBitmaps(260, 0x00FF00);
        logo->setDrawBorder(false);
        buttons.push_back(logo);
        caption->addWidget(logo);
        caption->addStretch();
        auto* title = new QLabel(QStringLiteral("Corvan游戏 Pelo盒"));
        caption->addWidget(title);
        outer->addLayout(caption);

        auto* row = new QHBoxLayout;
        row->setSpacing(3);
        search = new QLineEdit;
        search->setPlaceholderText(QStringLiteral(" 找游戏"));
        search->setFixedSize(150, 22);
        engine.hookEdit(search, 0, 1);
        row->addWidget(search);
        const int top[][3] = { { 331, 331, 40 }, { 336, 286, 41 }, { 338, 281, 41 }, { 339, 283, 41 },
                               { 337, 285, 41 }, { 342, 297, 51 }, { 340, 295, 51 }, { 341, 296, 51 } };
        for (const auto& t : top) {
            auto* b = new CButtonST;
            b->setFixedSize(t[2], 22);
            b->setBitmaps(t[0], 0x00FF00, t[1], 0x00FF00);
            if (t[0] == 340)
                b->setText(QStringLiteral("拍照"));
            buttons.push_back(b);
            row->addWidget(b);
        }
        row->addStretch();
        auto* space = new CButtonST;
        space->setFixedSize(130, 22);
        space->setBitmaps(303, 0x00FF00);
        buttons.push_back(space);
        row->addWidget(space);
        outer->addLayout(row);

        auto* body = new QHBoxLayout;
        tree = new QTreeWidget;
        tree->setHeaderHidden(true);
        tree->setFixedWidth(150);
        QIcon closed(Res::pixmap(259)), game(Res::pixmap(150)), open(Res::pixmap(258));
        tree->setIconSize(QSize(13, 13));
        auto* cat = new QTreeWidgetItem(tree, { QStringLiteral("益智游戏") });
        cat->setIcon(0, open);
        for (const char16_t* name : { u"泡泡龙", u"连连看", u"俄罗斯方块" })
            (new QTreeWidgetItem(cat, { QString::fromUtf16(name) }))->setIcon(0, game);
        cat->setExpanded(true);
        for (const char16_t* name : { u"动作游戏", u"射击游戏", u"体育竞技" })
            (new QTreeWidgetItem(tree, { QString::fromUtf16(name) }))->setIcon(0, closed);
        tree->setCurrentItem(cat->child(1));
        body->addWidget(tree);

        auto* middle = new QVBoxLayout;
        auto* tabs = new QLabel;
        tabs->setPixmap(tabStrip());
        middle->addWidget(tabs);
        auto* tiles = new QHBoxLayout;
        for (const auto& t : { std::pair{ 344, 348 }, { 343, 349 }, { 346, 350 }, { 382, 383 } }) {
            auto* b = new CButtonST;
            b->setFixedSize(32, 31);
            b->setBitmaps(t.first, 0x00FF00, t.second, 0x00FF00);
            tiles->addWidget(b);
            buttons.push_back(b);
        }
        tiles->addStretch();
        middle->addLayout(tiles);
        auto* progress = new QProgressBar;
        progress->setValue(62);
        middle->addWidget(progress);
        auto* check = new QCheckBox(QStringLiteral("开机时自动启动"));
        check->setChecked(true);
        middle->addWidget(check);
        auto* buttonsRow = new QHBoxLayout;
        buttonsRow->addStretch();
        auto* ok = new QPushButton(QStringLiteral("确定"));
        ok->setDefault(true);
        buttonsRow->addWidget(ok);
        buttonsRow->addWidget(new QPushButton(QStringLiteral("取消")));
        middle->addLayout(buttonsRow);
        middle->addStretch();
        body->addLayout(middle);
        outer->addLayout(body, 1);
    }

    // The closable tab strip as the tab manager paints it from the tab pictures.
    QPixmap tabStrip() const
    {
        QPixmap strip(360, 24);
        strip.fill(QColor(29, 29, 29));
        QPainter p(&strip);
        const char16_t* titles[] = { u"游戏首页", u"泡泡龙", u"本地小游戏" };
        for (int i = 0; i < 3; ++i) {
            const QRect tab(i * 112, 0, 110, 24);
            p.drawPixmap(tab, Res::pixmap(i == 1 ? 278 : 279, tab.size()));
            p.setPen(i == 1 ? QColor(Qt::white) : QColor(180, 180, 180));
            p.drawText(tab.adjusted(8, 0, -20, 0), Qt::AlignVCenter, QString::fromUtf16(titles[i]));
            if (i > 0)
                p.drawPixmap(tab.right() - 18, 5, Res::pixmap(i == 1 ? 222 : 221));
        }
        return strip;
    }

    void setColours(uint32_t background, uint32_t text)
    {
        for (CButtonST* b : buttons)
            b->setColours(background, text);
    }

    std::vector<CButtonST*> buttons;
    QLineEdit* search = nullptr;
    QTreeWidget* tree = nullptr;
};

} // namespace

TEST_F(GalleryTest, BitmapButtonsInEachState)
{
    const struct
    {
        uint32_t background;
        uint32_t text;
        const char* file;
    } grounds[] = { { 0x2D2826, 0xB4B4B4, "buttons-dark.png" }, { 0xF5E6D6, 0, "buttons-light.png" } };
    const QSize cell(44, 32);
    const int labelWidth = 70, header = 22;
    for (const auto& ground : grounds) {
        QImage sheet(labelWidth + int(std::size(kStates)) * (cell.width() + 40),
                     header + int(std::size(kPairs)) * (cell.height() + 4), QImage::Format_RGB32);
        sheet.fill(fromRef(ground.background));
        QPainter p(&sheet);
        p.setPen(fromRef(ground.text));
        for (size_t s = 0; s < std::size(kStates); ++s)
            p.drawText(labelWidth + int(s) * (cell.width() + 40), 15,
                       QString::fromLatin1(kStateNames[s]).section(QLatin1Char(' '), 0, 0));
        for (size_t i = 0; i < std::size(kPairs); ++i) {
            const Pair& pair = kPairs[i];
            const int y = header + int(i) * (cell.height() + 4);
            p.drawText(4, y + 20, Gbk::toQString(pair.what));
            QImage normal;
            for (size_t s = 0; s < std::size(kStates); ++s) {
                const QImage image = buttonIn(kStates[s], pair, ground.background, ground.text, cell);
                p.drawImage(labelWidth + int(s) * (cell.width() + 40), y, image);
                if (kStates[s] == State::Normal)
                    normal = image;
                if (kStates[s] == State::Hover) {
                    // The picture area of a hovered button is the hot picture (or the normal one without).
                    const Pair shown{ pair.hot ? pair.hot : pair.normal, 0, "" };
                    const QSize picture = Res::naturalSize(pair.normal);
                    const QRect area(
                        QPoint((cell.width() - picture.width()) / 2, (cell.height() - picture.height()) / 2), picture);
                    const QImage expected = buttonIn(State::Normal, shown, ground.background, ground.text, cell);
                    EXPECT_EQ(image.copy(area), expected.copy(area)) << pair.normal;
                    if (pair.hot) {
                        EXPECT_NE(image.copy(area), normal.copy(area)) << pair.normal;
                    }
                }
            }
        }
        p.end();
        save(sheet, QLatin1String(ground.file));
    }

    // Captions beside and below pictures, and a picture file in a panel cell.
    QWidget stage;
    stage.resize(360, 100);
    stage.setAutoFillBackground(true);
    QPalette pal = stage.palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 0));
    stage.setPalette(pal);
    auto* shot = new CButtonST(&stage);
    shot->setGeometry(10, 10, 51, 20);
    shot->setBitmaps(340, 0x00FF00, 295, 0x00FF00);
    shot->setText(QStringLiteral("拍照"));
    shot->setColours(0, 0xB4B4B4);
    QImage thumb(100, 75, QImage::Format_RGB32);
    QPainter tp(&thumb);
    QLinearGradient g(0, 0, 100, 75);
    g.setColorAt(0, QColor(0x3a, 0x7b, 0xd5));
    g.setColorAt(1, QColor(0xf0, 0x52, 0x4f));
    tp.fillRect(thumb.rect(), g);
    tp.end();
    const std::string thumbPath = dir.file("thumb.png");
    thumb.save(QString::fromUtf8(FileOps::nativePath(thumbPath).c_str()));
    for (int i = 0; i < 2; ++i) {
        auto* cellButton = new CButtonST(&stage);
        cellButton->setGeometry(90 + i * 120, 5, 100, 90);
        cellButton->setImageFile(thumbPath);
        cellButton->setText(QStringLiteral("泡泡龙大战.."));
        cellButton->setColours(0, 0xFFFFFF);
        cellButton->setBtnCursor(359);
        if (i == 1)
            hover(*cellButton);
    }
    // A picture on the classic green ground: the green is keyed out, the glyph stays.
    QPixmap onGreen(20, 20);
    onGreen.fill(QColor(0, 255, 0));
    {
        QPainter gp(&onGreen);
        gp.drawPixmap(0, 0, Res::pixmap(336));
    }
    auto* keyed = new CButtonST(&stage);
    keyed->setGeometry(10, 50, 51, 20);
    keyed->setBitmaps(onGreen, 0x00FF00);
    keyed->setColours(0x2D2826, 0xB4B4B4);
    stage.show();
    const QImage keyedImage = grabbed(*keyed);
    int glyph = 0;
    for (int y = 0; y < keyedImage.height(); ++y) {
        for (int x = 0; x < keyedImage.width(); ++x) {
            const QColor c(keyedImage.pixel(x, y));
            EXPECT_NE(c, QColor(0, 255, 0)) << x << "," << y;
            glyph += c != QColor(0x26, 0x28, 0x2d);
        }
    }
    EXPECT_GT(glyph, 20) << "the glyph on the green ground is drawn";
    const QImage panel = grabbed(stage);
    EXPECT_EQ(QColor(panel.pixel(92, 90)), QColor(Qt::black)) << "the caption strip below the picture stays free";
    EXPECT_NE(QColor(panel.pixel(140, 40)), QColor(Qt::black)) << "the picture fills the area above the strip";
    save(panel, QStringLiteral("buttons-captions.png"));
}

TEST_F(GalleryTest, SkinPickerAndSampleWindowUnderEachVariant)
{
    RecordingWindow main;
    main.resize(200, 200);
    main.show();
    SkinTint target;
    CSkinEngine engine;
    CSkinLoader loader(engine);
    loader.apply(CSkinLoader::StartUp, target);
    CSkinDlg picker(&main, &target, &loader);
    picker.init();
    picker.show();

    const char* names[] = { "black", "blue-light", "blue-deep", "grass", "strawberry", "orange" };
    QImage pickers(6 * 110 + 10, 130, QImage::Format_RGB32);
    pickers.fill(QColor(90, 90, 90));
    QPainter pp(&pickers);
    for (int index = 0; index < 6; ++index) {
        SCOPED_TRACE(index);
        picker.activateWindow();
        QApplication::setActiveWindow(&picker);
        picker.button(index)->click();
        ASSERT_FALSE(main.messages.empty());
        const auto& told = main.messages.back();
        EXPECT_EQ(told.msg, Msg::SkinColours);
        EXPECT_EQ(told.lParam, (index == 0 || index == 2) ? 1 : 0);
        EXPECT_EQ(told.wParam, engine.colour(15));

        // Colour 15: the skin's own for black and light blue, the tint's hue for the others.
        const QColor colour15 = fromRef(uint32_t(told.wParam));
        const auto& variant = CSkinLoader::variant(index);
        if (variant.tint)
            EXPECT_NEAR(colour15.hslHueF(), fromRef(*variant.tint).hslHueF(), 0.01);
        else
            EXPECT_EQ(told.wParam, index == 0 ? 0x2D2826u : 0xF5E6D6u);

        const QRect row = picker.button(index)->geometry();
        const QImage plain = grabbed(picker).copy(row);
        hover(*picker.button(index));
        const QImage image = grabbed(picker);
        EXPECT_NE(image.copy(row), plain) << "the hot picture shows while hovering";
        pp.drawImage(10 + index * 110, 5, image);
        save(image, QStringLiteral("picker-%1-%2.png").arg(index).arg(QLatin1String(names[index])));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(picker.button(index), &leave);

        SampleWindow sample(engine);
        const uint32_t text = (index == 0 || index == 2) ? 0xB4B4B4 : 0;
        sample.setColours(uint32_t(told.wParam), text);
        sample.show();
        hover(*sample.buttons[1]);
        const QImage window = grabbed(sample);
        EXPECT_EQ(QColor(window.pixel(2, 2)), colour15) << "the window background is colour 15";
        save(window, QStringLiteral("window-%1-%2.png").arg(index).arg(QLatin1String(names[index])));
    }
    pp.end();
    save(pickers, QStringLiteral("picker-all.png"));
}

TEST_F(GalleryTest, IconLogoAndCursor)
{
    QImage sheet(420, 280, QImage::Format_RGB32);
    sheet.fill(QColor(0x26, 0x28, 0x2d));
    QPainter p(&sheet);
    p.drawPixmap(10, 10, Res::pixmap(128));
    p.drawPixmap(276, 10, Res::pixmap(128, QSize(64, 64)));
    p.drawPixmap(350, 10, Res::pixmap(128, QSize(32, 32)));
    p.drawPixmap(386, 10, Res::pixmap(128, QSize(16, 16)));
    p.drawPixmap(276, 100, Res::pixmap(260));
    p.fillRect(QRect(276, 140, 132, 28), QColor(0xd6, 0xe6, 0xf5));
    p.drawPixmap(276, 140, Res::pixmap(260));
    p.drawPixmap(276, 190, Res::pixmap(359));
    p.drawPixmap(320, 190, Res::pixmap(359, QSize(64, 64)));
    p.end();
    save(sheet, QStringLiteral("icon-logo-cursor.png"));
}
