#include "SwfWriter.h"

using namespace SwfTags;

SwfWriter::SwfWriter(int width, int height, int fps, uint8_t version)
    : m_width(width)
    , m_height(height)
    , m_fps(fps)
    , m_version(version)
{
}

void SwfWriter::setBackground(Rgb colour)
{
    m_background = colour;
}

uint16_t SwfWriter::defineShape(const SwfShape& shape)
{
    const uint16_t id = m_nextId++;
    m_definitions += tag(DefineShape, shape.body(id));
    return id;
}

uint16_t SwfWriter::defineSprite(const SwfTimeline& timeline)
{
    const uint16_t id = m_nextId++;
    m_definitions += tag(DefineSprite, le16(id) + le16(timeline.frameCount()) + timeline.tags() + tag(End, {}));
    return id;
}

uint16_t SwfWriter::defineButton(uint16_t up, uint16_t over, uint16_t down, const AvmActions& onRelease)
{
    enum State : uint8_t { Up = 0x01, Over = 0x02, Down = 0x04, HitTest = 0x08 };
    const auto record = [](uint8_t states, uint16_t character) {
        // Identity matrix and an empty colour transform (no add or multiply terms).
        return std::string(1, static_cast<char>(states)) + le16(character) + le16(1) + matrix({})
            + std::string(1, '\0');
    };
    // One record serves every state when the three pictures are the same.
    const std::string records = (up == over && over == down)
        ? record(Up | Over | Down | HitTest, up) + std::string(1, '\0')
        : record(Up | HitTest, up) + record(Over, over) + record(Down, down) + std::string(1, '\0');

    // One condition: released over the button. The size field 0 marks the last condition.
    std::string conditions = le16(0) + std::string("\x08\x00", 2) + onRelease.bytes();

    const uint16_t id = m_nextId++;
    std::string body = le16(id) + std::string(1, '\0');
    body += le16(static_cast<uint32_t>(2 + records.size())) + records + conditions;
    m_definitions += tag(DefineButton2, body);
    return id;
}

std::string SwfWriter::finish() const
{
    SwfTimeline main = m_main;
    if (main.frameCount() == 0)
        main.showFrame();
    std::string body = rect(0, twips(m_width), 0, twips(m_height));
    body += le16(static_cast<uint32_t>(m_fps << 8)) + le16(main.frameCount());
    body += tag(FileAttributes, le32(0));
    body += tag(SetBackgroundColor, rgb(m_background));
    body += m_definitions + main.tags() + tag(End, {});
    const auto total = static_cast<uint32_t>(8 + body.size());
    return std::string("FWS") + static_cast<char>(m_version) + le32(total) + body;
}
