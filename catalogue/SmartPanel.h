#pragma once

// The smart panel's list: the fixed entries, then the user's shortcuts.
class SmartPanel
{
public:
    static constexpr int FixedKind = 12;

    static void BuildSmartPanel();
};
