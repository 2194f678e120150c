#include "SwfShape.h"

#include "BitWriter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

using SwfTags::twips;

SwfShape::SwfShape(Rgb fill)
    : m_fill(fill)
{
}

SwfShape& SwfShape::outline(Rgb colour, double width)
{
    m_line = colour;
    m_lineWidth = twips(width);
    return *this;
}

SwfShape& SwfShape::rect(double x, double y, double w, double h)
{
    return polygon({ { x, y }, { x + w, y }, { x + w, y + h }, { x, y + h } });
}

SwfShape& SwfShape::polygon(const std::vector<std::pair<double, double>>& points)
{
    if (points.size() < 3)
        return *this;
    Contour c;
    c.startX = twips(points[0].first);
    c.startY = twips(points[0].second);
    for (size_t i = 1; i <= points.size(); ++i) {
        const auto& p = points[i % points.size()];
        c.segments.push_back({ false, 0, 0, twips(p.first), twips(p.second) });
    }
    m_contours.push_back(c);
    return *this;
}

SwfShape& SwfShape::circle(double cx, double cy, double r)
{
    // Eight quadratic arcs of 45 degrees; the control point lies on the bisector at r / cos(22.5).
    const double step = std::numbers::pi / 4;
    const double controlRadius = r / std::cos(step / 2);
    Contour c;
    c.startX = twips(cx + r);
    c.startY = twips(cy);
    for (int i = 1; i <= 8; ++i) {
        const double mid = (i - 0.5) * step;
        const double end = i * step;
        c.segments.push_back(
            { true, twips(cx + controlRadius * std::cos(mid)), twips(cy + controlRadius * std::sin(mid)),
              i == 8 ? c.startX : twips(cx + r * std::cos(end)), i == 8 ? c.startY : twips(cy + r * std::sin(end)) });
    }
    m_contours.push_back(c);
    return *this;
}

std::string SwfShape::body(uint16_t id) const
{
    int32_t xMin = INT32_MAX, xMax = INT32_MIN, yMin = INT32_MAX, yMax = INT32_MIN;
    const auto grow = [&](int32_t x, int32_t y) {
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    };
    for (const Contour& c : m_contours) {
        grow(c.startX, c.startY);
        for (const Segment& s : c.segments) {
            grow(s.x, s.y);
            if (s.curve)
                grow(s.cx, s.cy);
        }
    }
    if (m_contours.empty())
        xMin = xMax = yMin = yMax = 0;
    const int32_t pad = m_lineWidth / 2;

    std::string out = SwfTags::le16(id) + SwfTags::rect(xMin - pad, xMax + pad, yMin - pad, yMax + pad);
    out += '\x01'; // one fill style: solid
    out += '\x00';
    out += SwfTags::rgb(m_fill);
    const bool hasLine = m_lineWidth > 0;
    out += hasLine ? '\x01' : '\x00';
    if (hasLine)
        out += SwfTags::le16(static_cast<uint32_t>(m_lineWidth)) + SwfTags::rgb(m_line);

    const int fillBits = 1;
    const int lineBits = hasLine ? 1 : 0;
    BitWriter w;
    w.writeUB(static_cast<uint32_t>(fillBits), 4);
    w.writeUB(static_cast<uint32_t>(lineBits), 4);
    bool first = true;
    for (const Contour& c : m_contours) {
        // Style change: no new styles, line style and fill style 0 on the first contour only.
        w.writeUB(0, 1);
        w.writeUB(0, 1);
        w.writeUB(first && hasLine ? 1 : 0, 1);
        w.writeUB(0, 1);
        w.writeUB(first ? 1 : 0, 1);
        w.writeUB(1, 1);
        const int moveBits = std::max(BitWriter::signedBits(c.startX), BitWriter::signedBits(c.startY));
        w.writeUB(static_cast<uint32_t>(moveBits), 5);
        w.writeSB(c.startX, moveBits);
        w.writeSB(c.startY, moveBits);
        if (first) {
            w.writeUB(1, fillBits);
            if (hasLine)
                w.writeUB(1, lineBits);
        }
        first = false;

        int32_t px = c.startX, py = c.startY;
        for (const Segment& s : c.segments) {
            if (s.curve) {
                const int32_t d[4] = { s.cx - px, s.cy - py, s.x - s.cx, s.y - s.cy };
                int bits = 2;
                for (int32_t v : d)
                    bits = std::max(bits, BitWriter::signedBits(v));
                w.writeUB(1, 1);
                w.writeUB(0, 1);
                w.writeUB(static_cast<uint32_t>(bits - 2), 4);
                for (int32_t v : d)
                    w.writeSB(v, bits);
            } else {
                const int32_t dx = s.x - px, dy = s.y - py;
                if (dx == 0 && dy == 0)
                    continue;
                const int bits = std::max({ 2, BitWriter::signedBits(dx), BitWriter::signedBits(dy) });
                w.writeUB(1, 1);
                w.writeUB(1, 1);
                w.writeUB(static_cast<uint32_t>(bits - 2), 4);
                if (dx != 0 && dy != 0) {
                    w.writeUB(1, 1);
                    w.writeSB(dx, bits);
                    w.writeSB(dy, bits);
                } else {
                    w.writeUB(0, 1);
                    w.writeUB(dx == 0 ? 1 : 0, 1);
                    w.writeSB(dx == 0 ? dy : dx, bits);
                }
            }
            px = s.x;
            py = s.y;
        }
    }
    w.writeUB(0, 6); // end of shape
    return out + w.bytes();
}
