#include "SwfTimeline.h"

namespace {

enum PlaceFlag : uint8_t { Move = 0x01, HasCharacter = 0x02, HasMatrix = 0x04, HasName = 0x20 };

} // namespace

SwfTimeline& SwfTimeline::place(uint16_t depth, uint16_t character, const SwfMatrix& m, const std::string& name)
{
    uint8_t flags = HasCharacter | HasMatrix;
    if (!name.empty())
        flags |= HasName;
    std::string body(1, static_cast<char>(flags));
    body += SwfTags::le16(depth) + SwfTags::le16(character) + SwfTags::matrix(m);
    if (!name.empty())
        body += name + std::string(1, '\0');
    m_tags += SwfTags::tag(SwfTags::PlaceObject2, body);
    return *this;
}

SwfTimeline& SwfTimeline::move(uint16_t depth, const SwfMatrix& m)
{
    std::string body(1, static_cast<char>(Move | HasMatrix));
    body += SwfTags::le16(depth) + SwfTags::matrix(m);
    m_tags += SwfTags::tag(SwfTags::PlaceObject2, body);
    return *this;
}

SwfTimeline& SwfTimeline::replace(uint16_t depth, uint16_t character, const SwfMatrix& m)
{
    std::string body(1, static_cast<char>(Move | HasCharacter | HasMatrix));
    body += SwfTags::le16(depth) + SwfTags::le16(character) + SwfTags::matrix(m);
    m_tags += SwfTags::tag(SwfTags::PlaceObject2, body);
    return *this;
}

SwfTimeline& SwfTimeline::remove(uint16_t depth)
{
    m_tags += SwfTags::tag(SwfTags::RemoveObject2, SwfTags::le16(depth));
    return *this;
}

SwfTimeline& SwfTimeline::action(const AvmActions& actions)
{
    m_tags += SwfTags::tag(SwfTags::DoAction, actions.bytes());
    return *this;
}

SwfTimeline& SwfTimeline::label(const std::string& name)
{
    m_tags += SwfTags::tag(SwfTags::FrameLabel, name + std::string(1, '\0'));
    return *this;
}

SwfTimeline& SwfTimeline::showFrame()
{
    m_tags += SwfTags::tag(SwfTags::ShowFrame, {});
    ++m_frames;
    return *this;
}
