#pragma once

#include <string>

// Small game pictures (PNG, 100 x 75), the same bytes for the same content number.
class PictureMaker
{
public:
    static std::string png(int contentId, bool pcGame);
    // A picture of any size, for advertisements and banners.
    static std::string banner(int seed, int width, int height);
};
