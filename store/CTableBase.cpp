#include "store/CTableBase.h"

#include "store/CStore.h"

#include <sqlite3.h>

namespace {

int countCallback(void* out, int columns, char** values, char**)
{
    if (columns > 0 && values[0])
        *static_cast<int*>(out) = std::atoi(values[0]);
    return 0;
}

} // namespace

CTableBase::CTableBase(CStore& store, std::string name, std::string createStatement)
    : m_store(store)
    , m_name(std::move(name))
    , m_createStatement(std::move(createStatement))
{
}

CTableBase::~CTableBase()
{
    if (m_result)
        sqlite3_free_table(m_result);
}

bool CTableBase::Create()
{
    if (m_store.EnsureOpen() && !m_name.empty()) {
        sqlite3* db = m_store.connection();
        int present = 0;
        const std::string check
            = CStore::Format("SELECT COUNT(*) FROM sqlite_master where type='table' and name='%q'", m_name.c_str());
        if (sqlite3_exec(db, check.c_str(), countCallback, &present, nullptr) != SQLITE_OK || present == 0) {
            // A table that exists already makes this fail harmlessly; its rows are kept.
            const std::string create = CStore::Format(m_createStatement.c_str(), m_name.c_str());
            sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
        }
    }
    m_opened = true;
    return true;
}

bool CTableBase::Query()
{
    if (!m_opened)
        return false;
    ResetCursor();
    return m_store.RunQuery(*this, m_currentQuery);
}

bool CTableBase::NextRow()
{
    if (!m_opened || m_cursorRows == 0 || m_cursorColumns == 0)
        return false;
    if (m_nextRow >= m_cursorRows) {
        FreeResult();
        return false;
    }
    m_currentRow = m_nextRow++;
    return true;
}

bool CTableBase::NextColumn()
{
    if (!m_opened || m_cursorRows == 0 || m_cursorColumns == 0)
        return false;
    if (m_nextColumn >= m_cursorColumns) {
        FreeResult();
        return false;
    }
    m_currentRow = m_nextColumn++;
    return true;
}

void CTableBase::BuildQuery(const std::string& orderColumn, const std::string& orderDirection,
                            const std::string& whereColumn, const std::string& whereValue)
{
    m_currentQuery = CStore::Format("select * from  %s ", m_name.c_str());
    if (!whereColumn.empty() && !whereValue.empty())
        m_currentQuery += CStore::Format("where %s = '%q' ", whereColumn.c_str(), whereValue.c_str());
    if (!orderColumn.empty() && !orderDirection.empty())
        m_currentQuery += CStore::Format("order by %s %s", orderColumn.c_str(), orderDirection.c_str());
}

std::string CTableBase::GetField(int column) const
{
    if (!m_opened)
        return {};
    const char* value = Value(m_currentRow, column);
    return value ? value : "";
}

const char* CTableBase::Value(int row, int column) const
{
    if (m_released || !m_result || row < 0 || row >= m_rowCount || column < 0 || column >= m_columnCount)
        return nullptr;
    return m_result[column + m_columnCount * (row + 1)];
}

bool CTableBase::RunStatement(const std::string& statement)
{
    if (!m_opened)
        return false;
    ResetCursor();
    return m_store.RunQuery(*this, statement);
}

bool CTableBase::Execute(const std::string& statement)
{
    return m_store.Execute(*this, statement);
}

void CTableBase::FreeResult()
{
    m_store.FreeResult(*this);
}

void CTableBase::ResetCursor()
{
    m_cursorRows = m_cursorColumns = m_nextRow = m_nextColumn = 0;
}
