#pragma once

#include <string>

// The pages of the user's downloaded games and of the favourites, generated from their trees
// into the template "html/klist.html"; the texts are kept for the main window to show.
class ListPages
{
public:
    enum Kind { Downloads = 0, Favourites = 1 };

    static constexpr size_t MaxTemplateBytes = 102400;
    static constexpr size_t ShortNameBytes = 16;

    static std::string templatePath(); // program directory + "html/klist.html"

    // Builds the page of that kind, keeps it as the kind's page text and returns it.
    static std::string BuildListPage(int kind);
    static const std::string& pageText(int kind);

    // One list item for a record, with its texts escaped for HTML.
    static std::string item(int contentid, const std::string& name, const std::string& pic, const std::string& link,
                            const std::string& deleteKey);
};
