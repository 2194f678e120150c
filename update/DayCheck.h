#pragma once

#include <string>

// Once a day the updater is asked to check for a new version: on the first fourth tick (of the
// main window's one-minute timer) that sees a new local day of month.
class DayCheck
{
public:
    explicit DayCheck(std::string programDir);

    void tick();
    // With the local day of month given (0 when unknown); true when the version check ran.
    bool tickOn(int dayOfMonth);

    static int localDayOfMonth();

private:
    std::string m_programDir;
    int m_ticks = 0;
    int m_day = 0;
};
