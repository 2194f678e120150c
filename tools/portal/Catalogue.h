#pragma once

#include "PortalHosts.h"

#include <string>
#include <string_view>
#include <vector>

struct CatalogueGame
{
    int contentId = 0;
    std::string name; // GBK
    std::string url; // relative to the assets host: flash/N.swf or download/N.rar
    std::string pic; // relative to the assets host
    std::string weburl; // relative to the portal host: <dir>/N.html
    std::string type; // one of the 17 category names
    bool pcGame = false;
    bool community = false;
};

// The generated catalogue: 17 categories of Flash games, a category of downloadable PC games,
// the community entries and a few categories that are single pages. Built from fixed tables,
// so every run serves the same catalogue; only the host bases inside page addresses differ.
class Catalogue
{
public:
    explicit Catalogue(PortalHosts hosts);

    static const std::vector<std::string>& categoryNames(); // the 17 names, in table order
    static std::string categoryDir(int index); // folder of a category's game pages

    const std::vector<CatalogueGame>& games() const { return m_games; }
    const CatalogueGame* find(int contentId) const;
    std::vector<const CatalogueGame*> inCategory(int index) const; // Flash games of one category
    std::vector<const CatalogueGame*> pcGames() const;
    std::vector<const CatalogueGame*> communityGames() const;
    std::vector<const CatalogueGame*> special(int id) const; // a hand-picked collection
    // Games whose name contains the text (GBK, whole characters only).
    std::vector<const CatalogueGame*> search(std::string_view text) const;

    std::string treeText() const; // the category file
    std::string infoJson(const CatalogueGame& g) const; // the game-information reply
    std::string gameFile(const CatalogueGame& g) const; // the bytes of its game file

    static constexpr int FirstFlashId = 1001;
    static constexpr int FirstCommunityId = 1301;
    static constexpr int FirstPcId = 5001;

private:
    PortalHosts m_hosts;
    std::vector<CatalogueGame> m_games;
};
