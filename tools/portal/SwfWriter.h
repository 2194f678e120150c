#pragma once

#include "AvmActions.h"
#include "SwfShape.h"
#include "SwfTimeline.h"

#include <string>

// An uncompressed movie: definitions first, then the main timeline. Character ids are handed
// out in definition order, so a character is always defined before it is placed.
class SwfWriter
{
public:
    SwfWriter(int width, int height, int fps, uint8_t version = 8);

    void setBackground(Rgb colour);
    uint16_t defineShape(const SwfShape& shape);
    uint16_t defineSprite(const SwfTimeline& timeline);
    // A push button whose release runs the actions; the hit area is the up shape.
    uint16_t defineButton(uint16_t up, uint16_t over, uint16_t down, const AvmActions& onRelease);

    SwfTimeline& timeline() { return m_main; }

    std::string finish() const;

private:
    int m_width;
    int m_height;
    int m_fps;
    uint8_t m_version;
    Rgb m_background{ 255, 255, 255 };
    uint16_t m_nextId = 1;
    std::string m_definitions;
    SwfTimeline m_main;
};
