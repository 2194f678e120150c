#include "res/Res.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QScreen>
#include <QSvgRenderer>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Entry
{
    int number;
    int width;
    int height;
    int hotX = -1; // cursors only
    int hotY = -1;
};

// Sizes are those of the controls that show each picture: 20-pixel button rows, 14-pixel tab
// icons, 13-pixel tree icons, 28-pixel shortcut tiles in 32 x 31 cells, 100 x 20 picker rows.
// clang-format off
constexpr std::array kTable{
    Entry{128, 256, 256},                                                           // application and tray icon
    Entry{336, 20, 20}, Entry{286, 20, 20}, Entry{338, 20, 20}, Entry{281, 20, 20}, // home, back
    Entry{339, 20, 20}, Entry{283, 20, 20}, Entry{337, 20, 20}, Entry{285, 20, 20}, // forward, refresh
    Entry{342, 20, 20}, Entry{297, 20, 20}, Entry{340, 20, 20}, Entry{295, 20, 20}, // full screen, screenshot
    Entry{341, 20, 20}, Entry{296, 20, 20},                                         // share
    Entry{298, 20, 20}, Entry{301, 20, 20}, Entry{331, 20, 20}, Entry{303, 120, 20}, // history, menu, search, space
    Entry{291, 7, 40},  Entry{292, 7, 40},                                          // column toggles
    Entry{260, 132, 28},                                                            // logo
    Entry{221, 14, 14}, Entry{222, 14, 14}, Entry{280, 14, 14}, Entry{194, 14, 14}, // tab closes
    Entry{279, 96, 24}, Entry{278, 96, 24},                                         // tab backgrounds
    Entry{259, 13, 13}, Entry{150, 13, 13}, Entry{258, 13, 13},                     // tree: closed, game, open
    Entry{364, 20, 20}, Entry{362, 20, 20}, Entry{366, 20, 20}, Entry{365, 20, 20}, // previous, next
    Entry{373, 20, 20}, Entry{371, 20, 20}, Entry{375, 20, 20}, Entry{374, 20, 20}, // float, dock
    Entry{379, 20, 20}, Entry{378, 20, 20}, Entry{377, 20, 20}, Entry{376, 20, 20}, // strip left, right
    Entry{344, 28, 28}, Entry{348, 28, 28}, Entry{343, 28, 28}, Entry{349, 28, 28}, // community, chat
    Entry{346, 28, 28}, Entry{350, 28, 28}, Entry{382, 28, 28}, Entry{383, 28, 28}, // game info, library
    Entry{389, 16, 16}, Entry{390, 16, 16},                                         // advert close
    Entry{247, 100, 20}, Entry{254, 100, 20}, Entry{245, 100, 20}, Entry{252, 100, 20}, // picker rows
    Entry{248, 100, 20}, Entry{255, 100, 20}, Entry{249, 100, 20}, Entry{256, 100, 20},
    Entry{244, 100, 20}, Entry{251, 100, 20}, Entry{246, 100, 20}, Entry{253, 100, 20},
    Entry{359, 32, 32},                                                             // pointing hand of the cursors
};
// clang-format on

// Cursor numbers and the picture each one shows: 359 over game buttons, 1 over the status link.
struct CursorEntry
{
    int number;
    int picture;
    int hotX;
    int hotY;
};
constexpr std::array kCursors{ CursorEntry{ 359, 359, 10, 2 }, CursorEntry{ 1, 359, 10, 2 } };
constexpr QSize kCursorSize(32, 32);

const Entry* find(int number)
{
    const auto it = std::find_if(kTable.begin(), kTable.end(), [number](const Entry& e) { return e.number == number; });
    return it == kTable.end() ? nullptr : &*it;
}

QString fileOf(int number)
{
    return QStringLiteral(":/pelo/bitmaps/%1.svg").arg(number);
}

// The glyph inks of the pictures and their darker stand-ins on light grounds.
constexpr std::array<std::pair<const char*, const char*>, 7> kLightGroundInks{ {
    { "#9aa3af", "#465264" }, // glyph
    { "#6cb4f7", "#1b6ec2" }, // hot glyph
    { "#c3c9d2", "#2b3645" }, // text
    { "#eef1f4", "#0f1a26" }, // hot text
    { "#8c939e", "#5a6575" }, // muted glyph
    { "#e6e9ed", "#1e2a38" }, // logo lettering
    { "#ffa04a", "#d9660f" }, // logo accent
} };

QPixmap render(int number, const QSize& size, qreal dpr, Res::Ground ground = Res::Ground::Dark)
{
    if (!find(number) || size.isEmpty())
        return {};
    if (dpr <= 0)
        dpr = 1.0;
    const QString key = QStringLiteral("pelo_res/%1/%2x%3@%4/%5")
                            .arg(number)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(dpr)
                            .arg(int(ground));
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    QFile file(fileOf(number));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    if (ground == Res::Ground::Light)
        for (const auto& [from, to] : kLightGroundInks)
            svg.replace(from, to);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    const QSize device(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)));
    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(device)));
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

qreal screenRatio()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

} // namespace

namespace Res {

bool has(int number)
{
    return find(number) != nullptr;
}

QSize naturalSize(int number)
{
    const Entry* e = find(number);
    return e ? QSize(e->width, e->height) : QSize();
}

QPixmap pixmap(int number, qreal devicePixelRatio, Ground ground)
{
    return render(number, naturalSize(number), devicePixelRatio, ground);
}

QPixmap pixmap(int number, const QSize& size, qreal devicePixelRatio, Ground ground)
{
    return render(number, size, devicePixelRatio, ground);
}

QIcon icon(int number)
{
    if (!has(number))
        return {};
    QIcon result;
    for (int side : { 16, 22, 24, 32, 48, 64, 128, 256 })
        result.addPixmap(render(number, QSize(side, side), 1.0));
    return result;
}

QCursor cursor(int number)
{
    const auto it
        = std::find_if(kCursors.begin(), kCursors.end(), [number](const CursorEntry& c) { return c.number == number; });
    if (it == kCursors.end())
        return QCursor(Qt::ArrowCursor);
    const QPixmap picture = render(it->picture, kCursorSize, screenRatio());
    if (picture.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(picture, it->hotX, it->hotY);
}

std::vector<int> numbers()
{
    std::vector<int> result;
    result.reserve(kTable.size());
    for (const Entry& e : kTable)
        result.push_back(e.number);
    std::sort(result.begin(), result.end());
    return result;
}

QByteArray builtinSkin()
{
    QFile file(QStringLiteral(":/pelo/skins/DivOR.ssk"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace Res
