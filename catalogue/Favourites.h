#pragma once

#include <cstdint>
#include <string>

// The favourites tree and its file "favorites.json", kept in step after every change.
class Favourites
{
public:
    static std::string path(); // program directory + "favorites.json"

    // False when the file could not be written; the old file is then left whole.
    static bool WriteFavourites();
    static void RemoveFavourite(int32_t contentid);
    // Reads the file back into the favourites tree (start-up); false when missing or not JSON.
    static bool LoadFavourites();
};
