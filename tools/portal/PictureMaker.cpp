#include "PictureMaker.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

QColor hue(int seed, int saturation, int value)
{
    return QColor::fromHsv((seed * 47) % 360, saturation, value);
}

std::string encode(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

} // namespace

std::string PictureMaker::png(int contentId, bool pcGame)
{
    QImage image(100, 75, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 75);
    sky.setColorAt(0, hue(contentId, 90, 250));
    sky.setColorAt(1, hue(contentId, 160, 200));
    p.fillRect(image.rect(), sky);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(hue(contentId + 3, 200, 230));
    switch (contentId % 4) {
    case 0:
        p.drawEllipse(QPointF(50, 38), 24, 24);
        break;
    case 1:
        p.drawEllipse(QPointF(30 + contentId % 40, 38), 16, 16);
        p.drawRect(10, 64, 80, 6);
        break;
    case 2: {
        QPainterPath path;
        path.moveTo(38, 18);
        path.lineTo(70, 38);
        path.lineTo(38, 58);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    default: {
        QPainterPath path;
        for (int i = 0; i < 8; ++i) {
            const double a = -M_PI / 2 + i * M_PI / 4;
            const double r = i % 2 ? 10 : 28;
            const QPointF pt(50 + r * std::cos(a), 38 + r * std::sin(a));
            i == 0 ? path.moveTo(pt) : path.lineTo(pt);
        }
        path.closeSubpath();
        p.drawPath(path);
    }
    }
    if (pcGame) {
        // A disc in the corner marks the downloadable games.
        p.setBrush(QColor(250, 250, 250));
        p.drawEllipse(QPointF(84, 14), 10, 10);
        p.setBrush(QColor(90, 90, 90));
        p.drawEllipse(QPointF(84, 14), 3, 3);
    }
    p.end();
    return encode(image);
}

std::string PictureMaker::banner(int seed, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, hue(seed, 180, 240));
    g.setColorAt(1, hue(seed + 4, 180, 200));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF((i * 97 + seed * 13) % width, (i * 53) % height), height / 3.0, height / 3.0);
    p.end();
    return encode(image);
}
