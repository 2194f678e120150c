#pragma once

#include "AvmActions.h"
#include "SwfTags.h"

#include <string>

// The control tags of one timeline (the movie's own or a sprite's), frame by frame.
class SwfTimeline
{
public:
    SwfTimeline& place(uint16_t depth, uint16_t character, const SwfMatrix& m = {}, const std::string& name = {});
    SwfTimeline& move(uint16_t depth, const SwfMatrix& m);
    SwfTimeline& replace(uint16_t depth, uint16_t character, const SwfMatrix& m = {});
    SwfTimeline& remove(uint16_t depth);
    SwfTimeline& action(const AvmActions& actions);
    SwfTimeline& label(const std::string& name);
    SwfTimeline& showFrame();

    const std::string& tags() const { return m_tags; }
    uint16_t frameCount() const { return m_frames; }

private:
    std::string m_tags;
    uint16_t m_frames = 0;
};
