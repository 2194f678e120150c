#include "store/CSmartPanelTable.h"

#include "catalogue/GameRecord.h"
#include "platform/FileOps.h"
#include "platform/Gbk.h"
#include "store/CStore.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <cstdlib>

CSmartPanelTable::CSmartPanelTable(CStore& store, std::string name)
    : CLocalGameTable(store, std::move(name))
{
}

bool CSmartPanelTable::SortedQuery(int kind)
{
    if (kind == 1)
        BuildQuery("id", "DESC", "", "");
    else if (kind == 2)
        BuildQuery("i_index", "ASC", "", "");
    return Query();
}

int CSmartPanelTable::NewShortcutNumber(const std::string& path)
{
    if (path.empty() || !FileOps::exists(path))
        return 0;
    if (RunStatement(CStore::Format("select id from %s where url='%q'", name().c_str(), path.c_str()))) {
        FreeResult();
        return 0;
    }
    int number = FirstNumber;
    if (RunStatement(CStore::Format("select * from  %s order by id DESC", name().c_str()))) {
        const char* id = Value(0, 5);
        number = (id ? std::atoi(id) : 0) + 1;
        FreeResult();
    }
    return number;
}

bool CSmartPanelTable::AddShortcut(const std::string& path)
{
    const int number = NewShortcutNumber(path);
    if (number <= 0)
        return false;
    const QFileInfo info(Gbk::toQString(FileOps::normalise(path)));
    QString display = info.fileName();
    if (display.isEmpty())
        display = QDir(info.filePath()).dirName(); // a folder named with a trailing '/'
    GameRecord record;
    record.contentid = record.id = number;
    record.url = path;
    record.name = Gbk::fromQString(display);
    record.weburl = Gbk::fromQString(QMimeDatabase().mimeTypeForFile(info).comment());
    record.urltype = 14;
    return RecordVisit(record);
}

bool CSmartPanelTable::SwapShortcuts(GameRecord& a, GameRecord& b)
{
    std::swap(a.id, b.id);
    for (const GameRecord* record : { &a, &b }) {
        const std::string statement = CStore::Format(" update %s  set i_index = %d where id = '%d'", name().c_str(),
                                                     record->id, record->contentid);
        if (!Execute(statement))
            return false;
    }
    return true;
}
