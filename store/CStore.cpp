#include "store/CStore.h"

#include "core/Config.h"
#include "platform/FileOps.h"
#include "store/CLocalGameTable.h"
#include "store/CSmartPanelTable.h"
#include "store/CTableBase.h"
#include "store/CUserInfoTable.h"
#include "store/CWebHistroyTable.h"
#include "store/CipherVfs.h"

#include <cstdarg>
#include <sqlite3.h>

CStore& CStore::instance()
{
    static CStore store(Config::instance().programDir() + "resdata.db");
    return store;
}

CStore::CStore(std::string databasePath, bool enciphered)
    : m_path(std::move(databasePath))
    , m_enciphered(enciphered)
{
}

CStore::~CStore()
{
    m_tables.clear(); // their results go first
    if (m_db)
        sqlite3_close_v2(m_db);
}

bool CStore::EnsureOpen()
{
    if (m_db)
        return true;
    const char* vfs = nullptr;
    if (m_enciphered) {
        vfs = CipherVfs::name();
        if (!vfs)
            return false;
    }
    sqlite3* db = nullptr;
    const int rc
        = sqlite3_open_v2(FileOps::nativePath(m_path).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return false;
    }
    // Temporary tables, sorts and statement journals stay in memory: on disk they would be plain.
    sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, 2000);
    m_db = db;
    return true;
}

bool CStore::OpenTable(const std::string& name)
{
    if (m_tables.count(name))
        return true;
    std::unique_ptr<CTableBase> table;
    if (name == "webhistroy")
        table = std::make_unique<CWebHistroyTable>(*this, name);
    else if (name == "LocalGames" || name == "PcGame")
        table = std::make_unique<CLocalGameTable>(*this, name);
    else if (name == "UserInfo")
        table = std::make_unique<CUserInfoTable>(*this, name);
    else if (name == "SmartPanel")
        table = std::make_unique<CSmartPanelTable>(*this, name);
    else
        return false;
    table->Create();
    m_tables.emplace(name, std::move(table));
    return true;
}

void CStore::OpenStartupTables()
{
    for (const char* name : { "webhistroy", "LocalGames", "UserInfo", "LocalApp", "SmartPanel", "PcGame" })
        OpenTable(name);
}

CTableBase* CStore::FindTable(const std::string& name) const
{
    auto it = m_tables.find(name);
    return it == m_tables.end() ? nullptr : it->second.get();
}

bool CStore::Execute(CTableBase& table, const std::string& statement)
{
    if (!table.m_opened || !m_db)
        return false;
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, statement.c_str(), nullptr, nullptr, &error);
    const bool ok = rc == SQLITE_OK && !error;
    sqlite3_free(error);
    return ok;
}

bool CStore::RunQuery(CTableBase& table, const std::string& statement)
{
    if (!table.m_opened)
        return false;
    FreeResult(table);
    char** result = nullptr;
    int rows = 0;
    int columns = 0;
    char* error = nullptr;
    int rc = SQLITE_MISUSE;
    if (m_db)
        rc = sqlite3_get_table(m_db, statement.c_str(), &result, &rows, &columns, &error);
    sqlite3_free(error);
    if (rc != SQLITE_OK) {
        sqlite3_free_table(result);
        result = nullptr;
        rows = columns = 0;
    }
    table.m_rowCount = rows;
    table.m_columnCount = columns;
    table.m_result = result;
    table.m_cursorRows = rows;
    if (rows > 0) {
        table.m_cursorColumns = columns;
        table.m_released = false;
        return true;
    }
    FreeResult(table);
    table.m_cursorRows = table.m_cursorColumns = table.m_nextRow = table.m_nextColumn = 0;
    return false;
}

void CStore::FreeResult(CTableBase& table)
{
    if (table.m_result) {
        sqlite3_free_table(table.m_result);
        table.m_result = nullptr;
    }
    table.m_released = true;
}

bool CStore::DeleteByUrl(const std::string& tableName, const std::string& url)
{
    if (tableName != "LocalGames" && tableName != "webhistroy" && tableName != "SmartPanel")
        return false;
    CTableBase* table = FindTable(tableName);
    if (!table || !table->opened() || url.empty())
        return false;
    return Execute(*table, Format("delete from %s where url='%q'", tableName.c_str(), url.c_str()));
}

std::string CStore::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char* text = sqlite3_vmprintf(format, args);
    va_end(args);
    std::string out = text ? text : "";
    sqlite3_free(text);
    return out;
}
