#pragma once

#include "SwfTags.h"

#include <string>
#include <vector>

// One filled (optionally outlined) shape made of closed contours, in pixels.
class SwfShape
{
public:
    explicit SwfShape(Rgb fill);
    SwfShape& outline(Rgb colour, double width);

    SwfShape& rect(double x, double y, double w, double h);
    SwfShape& polygon(const std::vector<std::pair<double, double>>& points);
    SwfShape& circle(double cx, double cy, double r);

    // Body of a shape definition tag for the given character id.
    std::string body(uint16_t id) const;

private:
    struct Segment
    {
        bool curve = false;
        int32_t cx = 0, cy = 0; // control point (curves), twips
        int32_t x = 0, y = 0; // end point, twips
    };
    struct Contour
    {
        int32_t startX = 0, startY = 0;
        std::vector<Segment> segments;
    };

    Rgb m_fill;
    Rgb m_line;
    int32_t m_lineWidth = 0;
    std::vector<Contour> m_contours;
};
