#pragma once

#include <cstdint>
#include <string>

struct Rgb
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

// Placement of a character: translation in pixels, rotation in degrees, uniform scale.
struct SwfMatrix
{
    double x = 0;
    double y = 0;
    double rotation = 0;
    double scale = 1;
};

// Encoders shared by the movie writer and its timelines. Lengths and coordinates follow the
// format: little-endian integers, twips (1/20 pixel), bit-packed records.
namespace SwfTags {

enum Code : uint16_t {
    End = 0,
    ShowFrame = 1,
    DefineShape = 2,
    SetBackgroundColor = 9,
    DoAction = 12,
    PlaceObject2 = 26,
    RemoveObject2 = 28,
    DefineButton2 = 34,
    DefineSprite = 39,
    FrameLabel = 43,
    FileAttributes = 69,
};

std::string le16(uint32_t value);
std::string le32(uint32_t value);
std::string tag(uint16_t code, const std::string& body);
std::string rect(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax); // twips
std::string matrix(const SwfMatrix& m);
std::string rgb(Rgb colour);
int32_t twips(double pixels);

} // namespace SwfTags
