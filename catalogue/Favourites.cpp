#include "catalogue/Favourites.h"

#include "catalogue/GameListFile.h"
#include "catalogue/ListPages.h"
#include "catalogue/RecordTrees.h"
#include "platform/FileOps.h"

std::string Favourites::path()
{
    return FileOps::programDir() + "favorites.json";
}

bool Favourites::WriteFavourites()
{
    return FileOps::writeFileAtomic(path(), GameListFile::write(RecordTrees::instance().favourites));
}

void Favourites::RemoveFavourite(int32_t contentid)
{
    RecordTrees::instance().favourites.RemoveChildren(contentid);
    ListPages::BuildListPage(ListPages::Favourites);
    WriteFavourites();
}

bool Favourites::LoadFavourites()
{
    std::string text;
    if (!FileOps::readFile(path(), text, GameListFile::MaxBytes))
        return false;
    GameRecord& tree = RecordTrees::instance().favourites;
    GameRecord loaded = tree;
    loaded.children.clear();
    if (!GameListFile::read(text, loaded))
        return false;
    tree = std::move(loaded);
    return true;
}
