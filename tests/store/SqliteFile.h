#pragma once

#include <sqlite3.h>
#include <string>

// A bare connection for looking at a database file from a test.
class SqliteFile
{
public:
    SqliteFile(const std::string& path, const char* vfs)
    {
        rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
        if (rc == SQLITE_OK)
            sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    }
    ~SqliteFile() { sqlite3_close_v2(db); }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    int exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

    // The first column of the first row; "" without a row, "error: <code>" on failure.
    std::string scalar(const std::string& sql)
    {
        sqlite3_stmt* statement = nullptr;
        int code = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        std::string out;
        if (code == SQLITE_OK) {
            code = sqlite3_step(statement);
            if (code == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(statement, 0);
                out = text ? reinterpret_cast<const char*>(text) : "";
                code = SQLITE_OK;
            } else if (code == SQLITE_DONE) {
                code = SQLITE_OK;
            }
        }
        sqlite3_finalize(statement);
        return code == SQLITE_OK ? out : "error: " + std::to_string(code);
    }

    sqlite3_file* file()
    {
        sqlite3_file* f = nullptr;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f);
        return f;
    }

    sqlite3* db = nullptr;
    int rc = SQLITE_ERROR;
};
