#pragma once

#include <map>
#include <memory>
#include <string>

struct sqlite3;
class CTableBase;

// The local store: one connection to the enciphered database file, opened by the first table
// that needs it and kept until the store ends, and the registry of table objects by name.
// User-interface thread only.
class CStore
{
public:
    // The process-wide store on the program directory's "resdata.db".
    static CStore& instance();

    // A store on another file; enciphered = false gives a plain SQLite file (tools, benchmarks).
    explicit CStore(std::string databasePath, bool enciphered = true);
    ~CStore();
    CStore(const CStore&) = delete;
    CStore& operator=(const CStore&) = delete;

    // Creates, opens and registers the table object of a known name; a registered name is kept.
    bool OpenTable(const std::string& name);
    // The tables of a start-up, in their order.
    void OpenStartupTables();
    CTableBase* FindTable(const std::string& name) const;
    // The table when it is of that class, else null.
    template <typename T> T* Find(const std::string& name) const { return dynamic_cast<T*>(FindTable(name)); }

    bool Execute(CTableBase& table, const std::string& statement);
    bool RunQuery(CTableBase& table, const std::string& statement);
    void FreeResult(CTableBase& table);

    // "delete from %s where url='%s'" on "LocalGames", "webhistroy" or "SmartPanel".
    bool DeleteByUrl(const std::string& tableName, const std::string& url);

    // Opens the connection if there is none; true when it is usable.
    bool EnsureOpen();
    bool isOpen() const { return m_db != nullptr; }
    const std::string& databasePath() const { return m_path; }
    sqlite3* connection() const { return m_db; }

    // printf-style SQL text with SQLite's %q (quotes doubled) for text values.
    static std::string Format(const char* format, ...);

private:
    std::string m_path;
    bool m_enciphered;
    sqlite3* m_db = nullptr;
    std::map<std::string, std::unique_ptr<CTableBase>> m_tables;
};
