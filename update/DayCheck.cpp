#include "DayCheck.h"

#include "UpdateFiles.h"

#include <ctime>

DayCheck::DayCheck(std::string programDir)
    : m_programDir(std::move(programDir))
{
}

void DayCheck::tick()
{
    tickOn(localDayOfMonth());
}

bool DayCheck::tickOn(int dayOfMonth)
{
    if (++m_ticks <= 3)
        return false;
    m_ticks = 0;
    if (dayOfMonth == m_day)
        return false;
    m_day = dayOfMonth;
    UpdateFiles::swapAndCheckVersion(m_programDir);
    return true;
}

int DayCheck::localDayOfMonth()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local))
        return 0;
    return local.tm_mday;
}
