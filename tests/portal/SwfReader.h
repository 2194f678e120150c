#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An independent reader for the tests: walks a movie's tags and decodes the records the
// portal writes (shapes, placements, sprites, buttons, actions), insisting that every record
// ends exactly where its tag ends. Errors are collected, never thrown.
class SwfReader
{
public:
    struct Summary
    {
        int version = 0;
        uint32_t declaredLength = 0;
        int frameCount = 0;
        int showFrames = 0;
        int shapes = 0;
        int buttons = 0;
        int buttonActions = 0; // buttons that run actions on release
        int sprites = 0;
        int doActions = 0;
        bool endsWithEnd = false;
        std::vector<std::string> errors;
    };

    static Summary read(const std::string& bytes);
};
