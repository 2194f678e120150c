#pragma once

#include <string>

class CStore;

// Base of every table object: its name and create statement, the last result of a query in
// sqlite3_get_table() layout (column names first), and a row cursor over it.
class CTableBase
{
public:
    CTableBase(CStore& store, std::string name, std::string createStatement);
    virtual ~CTableBase();
    CTableBase(const CTableBase&) = delete;
    CTableBase& operator=(const CTableBase&) = delete;

    // Opens the connection if needed and creates the table when the file lacks it. Marks the
    // table opened in every case.
    virtual bool Create();
    // Runs the current query from a fresh cursor.
    virtual bool Query();
    virtual bool NextRow();
    virtual bool NextColumn();

    // "select * from  %s " [+ "where %s = '%s' "] [+ "order by %s %s"]
    void BuildQuery(const std::string& orderColumn, const std::string& orderDirection, const std::string& whereColumn,
                    const std::string& whereValue);
    // A field of the current row; empty for null, out of range, or no result.
    std::string GetField(int column) const;
    // A field of any row of the held result; null for null, out of range, or no result.
    const char* Value(int row, int column) const;

    const std::string& name() const { return m_name; }
    const std::string& createStatement() const { return m_createStatement; }
    const std::string& currentQuery() const { return m_currentQuery; }
    bool opened() const { return m_opened; }
    bool released() const { return m_released; }
    int rowCount() const { return m_rowCount; }
    int columnCount() const { return m_columnCount; }
    int currentRow() const { return m_currentRow; }
    CStore& store() const { return m_store; }

protected:
    // Runs a statement of the table's own from a fresh cursor.
    bool RunStatement(const std::string& statement);
    bool Execute(const std::string& statement);
    void FreeResult();

private:
    friend class CStore;

    void ResetCursor();

    CStore& m_store;
    std::string m_name;
    int m_rowCount = 0;
    int m_columnCount = 0;
    char** m_result = nullptr;
    bool m_released = true;
    std::string m_createStatement; // "create table" with one %s for the name
    std::string m_currentQuery;
    bool m_opened = false;
    int m_cursorRows = 0;
    int m_cursorColumns = 0;
    int m_nextRow = 0;
    int m_nextColumn = 0;
    int m_currentRow = 0;
};
