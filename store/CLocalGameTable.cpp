#include "store/CLocalGameTable.h"

#include "catalogue/GameRecord.h"
#include "core/Config.h"
#include "store/CStore.h"

#include <climits>
#include <cstdlib>
#include <ctime>

namespace {

// Decimal text to an integer as the rows are read back: leading digits, 0 for none.
int toInt(const char* text)
{
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

const char* const CLocalGameTable::CreateStatement
    = "create table '%s' (i_index int,name text,url text PRIMARY KEY,weburl text ,pic text,id int,rootIndex "
      "int,urltype int,count BIGINT,timer text)";

CLocalGameTable::CLocalGameTable(CStore& store, std::string name)
    : CTableBase(store, std::move(name), CreateStatement)
{
}

bool CLocalGameTable::SortedQuery(int kind)
{
    if (kind == 1)
        BuildQuery("count", "DESC", "", "");
    else if (kind == 2)
        BuildQuery("timer", "DESC", "", "");
    return Query();
}

bool CLocalGameTable::QueryByType(int n)
{
    BuildQuery("timer", "DESC", n < 0 ? "" : "urltype", n < 0 ? "" : std::to_string(n));
    return Query();
}

bool CLocalGameTable::RecordVisit(const GameRecord& record)
{
    if (!opened() || record.url.empty())
        return false;
    BuildQuery("", "", "url", record.url);
    const std::string now = Now();
    std::string statement;
    if (Query()) {
        // The column is a BIGINT: a count at the top of the int range still counts up.
        const char* count = columnCount() >= 9 ? Value(0, 8) : nullptr;
        const long long n = count ? std::strtoll(count, nullptr, 10) : 0;
        statement = CStore::Format("update %s set count='%lld',timer='%q' where url='%q'", name().c_str(),
                                   n < LLONG_MAX ? n + 1 : n, now.c_str(), record.url.c_str());
    } else {
        statement = CStore::Format("insert into %s values('%d' ,'%q' ,'%q','%q','%q','%d','%d','%d','%d','%q') ",
                                   name().c_str(), record.id, record.name.c_str(), record.url.c_str(),
                                   record.weburl.c_str(), record.pic.c_str(), record.contentid, record.rootIndex,
                                   record.urltype, record.count, now.c_str());
    }
    FreeResult();
    return Execute(statement);
}

bool CLocalGameTable::RecordVisitCapped(const GameRecord& record)
{
    int rows = 0;
    std::string oldest;
    BuildQuery("timer ,count", "ASC", "", "");
    if (Query()) {
        rows = rowCount();
        const char* url = Value(0, 2);
        oldest = url ? url : "";
        FreeResult();
    }
    const bool recorded = RecordVisit(record);
    // A visit that was not recorded (no address, a failed statement) must not cost a row.
    if (recorded && rows >= Cap && !oldest.empty())
        store().DeleteByUrl(name(), oldest);
    return recorded;
}

bool CLocalGameTable::AddLocalGame(const GameRecord& record)
{
    GameRecord game = record;
    game.children.clear();
    game.urltype = Config::instance().categoryIndex(game.type);
    return RecordVisitCapped(game);
}

std::string CLocalGameTable::Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

bool LoadRows(GameRecord& container, CTableBase& table, int limit)
{
    if (table.released() || table.rowCount() <= 0)
        return false;
    GameRecord record; // a scratch record: fields a row does not reach keep the previous row's
    const int rows = limit > 0 ? std::min(limit, table.rowCount()) : table.rowCount();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < table.columnCount() && column < 10; ++column) {
            const char* value = table.Value(row, column);
            if (!value)
                break;
            switch (column) {
            case 0:
                record.id = toInt(value);
                break;
            case 1:
                record.name = value;
                break;
            case 2:
                record.url = value;
                break;
            case 3:
                record.weburl = value;
                break;
            case 4:
                record.pic = value;
                break;
            case 5:
                record.contentid = toInt(value);
                break;
            case 6:
                record.rootIndex = toInt(value);
                break;
            case 7:
                record.urltype = toInt(value);
                break;
            case 8:
                record.count = toInt(value);
                break;
            case 9:
                record.timer = value;
                break;
            }
        }
        record.type = Config::instance().categoryName(record.urltype);
        if (record.urltype != 12 && record.urltype != 14)
            record.urltype = 1;
        container.AppendChild(record);
    }
    return true;
}
