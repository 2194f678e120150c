#pragma once

#include <string>

// Small playable movies, one per content number, always the same bytes for the same number.
// Four kinds take turns: a lamp that changes colour on each click, a moving target that fills
// a score bar when hit, a three-screen puzzle driven by frame jumps, and a spinner that a click
// stops and starts.
class SwfGames
{
public:
    enum Kind { Lamp = 0, Target = 1, Screens = 2, Spinner = 3 };

    static Kind kindOf(int contentId);
    static std::string make(int contentId);

    static constexpr int Width = 550;
    static constexpr int Height = 400;
};
