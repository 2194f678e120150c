#pragma once

class RequestPool;

// The catalogue's share of the main window's life: what its initialisation loads, the replies it
// registers, what the first online answer starts and the step of the periodic timer.
namespace CatalogueStartup {

// Tree numbers given at start-up: categories, community entries and local groups stay distinct.
inline constexpr int CatalogueId = 1;
inline constexpr int CommunityId = 2;
inline constexpr int LocalGamesId = 3;

// The local category file (or its backup), the favourites, the installer's local games, the
// local groups and the smart panel. The database tables are opened first.
void load();
// Request kinds 7 (category file), 13 (automatic downloads) and 14 (game information).
void registerHandlers(RequestPool& pool);
// A fresh category file and the list of games to fetch, then the trees refilled.
void onFirstOnline();
// Timer 1: finished downloads become local games.
void onTimerTick();

} // namespace CatalogueStartup
