#pragma once

#include <cstdint>

// What the skin loader applies a skin for: the application object, which holds the tint colour.
class ISkinTarget
{
public:
    virtual ~ISkinTarget() = default;
    virtual void setTintColour(uint32_t colour) = 0;
    virtual uint32_t tintColour() const = 0;
};

// A plain holder for a target that keeps nothing else.
class SkinTint : public ISkinTarget
{
public:
    void setTintColour(uint32_t colour) override { m_colour = colour; }
    uint32_t tintColour() const override { return m_colour; }

private:
    uint32_t m_colour = 0;
};
