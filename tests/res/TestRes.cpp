#include "res/Res.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

QImage imageOf(int number, qreal ratio = 1.0)
{
    return Res::pixmap(number, ratio).toImage().convertToFormat(QImage::Format_ARGB32);
}

int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

// A pixel the button or image list would key out: exactly the colour, fully drawn.
bool hasOpaque(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255 && (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

} // namespace

TEST(Res, EveryNumberTheWindowsNameHasADrawnPictureOfItsSize)
{
    const int named[] = { 336, 286, 338, 281, 339, 283, 337, 285, 342, 297, 340, 295, 341, 296, 298, 301, 303,
                          331, 291, 292, 343, 349, 344, 348, 346, 350, 382, 383, 221, 222, 194, 280, 278, 279,
                          259, 150, 258, 362, 364, 365, 366, 371, 373, 374, 375, 376, 377, 378, 379, 389, 390,
                          244, 245, 246, 247, 248, 249, 251, 252, 253, 254, 255, 256, 260, 128, 359 };
    for (int number : named) {
        SCOPED_TRACE(number);
        ASSERT_TRUE(Res::has(number));
        const QImage image = imageOf(number);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), Res::naturalSize(number));
        EXPECT_GT(opaquePixels(image), image.width() * image.height() / 40) << "picture nearly empty";
    }
    EXPECT_EQ(Res::numbers().size(), std::size(named));
}

TEST(Res, SizesThatTheControlsFix)
{
    const struct
    {
        int number;
        QSize size;
    } cases[]
        = { { 259, { 13, 13 } },  { 150, { 13, 13 } }, { 258, { 13, 13 } }, { 221, { 14, 14 } }, { 194, { 14, 14 } },
            { 247, { 100, 20 } }, { 336, { 20, 20 } }, { 291, { 7, 40 } },  { 344, { 28, 28 } } };
    for (const auto& c : cases)
        EXPECT_EQ(Res::naturalSize(c.number), c.size) << c.number;
}

TEST(Res, RendersSharpAtHigherPixelRatios)
{
    const QPixmap twice = Res::pixmap(336, 2.0);
    EXPECT_EQ(twice.size(), QSize(40, 40));
    EXPECT_EQ(twice.deviceIndependentSize().toSize(), QSize(20, 20));
    EXPECT_EQ(Res::pixmap(278, QSize(150, 24)).size(), QSize(150, 24));
}

TEST(Res, UnknownNumbersGiveNothing)
{
    EXPECT_FALSE(Res::has(9999));
    EXPECT_TRUE(Res::pixmap(9999).isNull());
    EXPECT_TRUE(Res::icon(9999).isNull());
    EXPECT_EQ(Res::cursor(9999).shape(), Qt::ArrowCursor);
}

TEST(Res, CursorsAndTheApplicationIcon)
{
    for (int number : { 359, 1 }) {
        const QCursor cursor = Res::cursor(number);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << number;
        EXPECT_EQ(cursor.hotSpot(), QPoint(10, 2)) << number;
    }
    const QIcon icon = Res::icon(128);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(16, 16).size(), QSize(16, 16));
    EXPECT_EQ(icon.pixmap(256, 256).size(), QSize(256, 256));
}

// The transparent colours would eat parts of the pictures: green for the black picker row and
// the buttons, black for the other picker rows, white for the tab close icons.
TEST(Res, PicturesHoldNoPixelOfTheirTransparentColour)
{
    const struct
    {
        std::vector<int> numbers;
        QRgb key;
    } cases[] = {
        { { 247, 254, 336, 286, 338, 281, 339, 283, 337, 285, 342, 297, 340, 295, 341, 296, 389, 390 },
          qRgb(0, 255, 0) },
        { { 245, 252, 248, 255, 249, 256, 244, 251, 246, 253 }, qRgb(0, 0, 0) },
        { { 221, 222, 194, 280 }, qRgb(255, 255, 255) },
    };
    for (const auto& c : cases)
        for (int number : c.numbers)
            EXPECT_FALSE(hasOpaque(imageOf(number, 2.0), c.key)) << number;
}

TEST(Res, TheBuiltInSkinIsTheShippedDarkSkinFile)
{
    QFile shipped(QStringLiteral(PELO_RES_DIR "/skins/DivOR.ssk"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray builtin = Res::builtinSkin();
    EXPECT_FALSE(builtin.isEmpty());
    EXPECT_EQ(builtin, shipped.readAll());
}

TEST(Res, GlyphsTakeDarkerInksOnLightGrounds)
{
    const QImage dark = Res::pixmap(336, 1.0, Res::Ground::Dark).toImage();
    const QImage light = Res::pixmap(336, 1.0, Res::Ground::Light).toImage();
    ASSERT_EQ(dark.size(), light.size());
    qreal darkSum = 0, lightSum = 0;
    for (int y = 0; y < dark.height(); ++y)
        for (int x = 0; x < dark.width(); ++x) {
            if (qAlpha(dark.pixel(x, y)) == 255)
                darkSum += QColor(dark.pixel(x, y)).lightnessF();
            if (qAlpha(light.pixel(x, y)) == 255)
                lightSum += QColor(light.pixel(x, y)).lightnessF();
        }
    EXPECT_LT(lightSum, darkSum * 0.7);
}
