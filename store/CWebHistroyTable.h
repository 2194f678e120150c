#pragma once

#include "store/CLocalGameTable.h"

#include <string>

// "webhistroy": every page opened and game played, one row per address, capped, and the page
// that shows the most visited and the most recent of them.
class CWebHistroyTable : public CLocalGameTable
{
public:
    // Rows shown in each section of the history page.
    static constexpr int PageRows = 30;

    CWebHistroyTable(CStore& store, std::string name);

    // A page was opened: a record of only the address and the title, with the cap.
    bool AddPageVisit(const std::string& url, const std::string& title);
    // A game was opened: the whole record, with the cap; nothing for an empty url.
    bool AddGameVisit(const GameRecord& record);

    // The page: the template (or the fixed head), the most visited and most recent sections, the
    // closing text. Refills the history page list of the record trees for each section.
    std::string BuildHistoryPage();

    // Used when html/webHistroy.html is missing or empty.
    static const char* const FixedPageHead;

private:
    void AppendSection(std::string& page, int kind);
};
