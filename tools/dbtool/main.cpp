// pelo-db: copies an enciphered database to a plain SQLite file and back, dumps its tables, runs
// a statement. File names are taken as given; texts in the file are GBK and printed as UTF-8.
#include "platform/Gbk.h"
#include "store/CipherVfs.h"

#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>

namespace {

const char* const Usage = "usage: pelo-db decrypt IN OUT   write a plain SQLite copy of an enciphered file\n"
                          "       pelo-db encrypt IN OUT   write an enciphered copy of a plain SQLite file\n"
                          "       pelo-db dump IN          print every table of an enciphered file\n"
                          "       pelo-db sql IN STATEMENT run one statement on an enciphered file\n";

class Connection
{
public:
    Connection(const char* path, const char* vfs, int flags)
    {
        m_rc = sqlite3_open_v2(path, &m_db, flags, vfs);
        if (m_rc == SQLITE_OK)
            sqlite3_exec(m_db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    }
    ~Connection() { sqlite3_close_v2(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool ok(const char* path) const
    {
        if (m_rc != SQLITE_OK)
            std::fprintf(stderr, "pelo-db: %s: %s\n", path, sqlite3_errmsg(m_db));
        return m_rc == SQLITE_OK;
    }
    sqlite3* db() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    int m_rc = SQLITE_ERROR;
};

bool exists(const char* path)
{
    struct stat st;
    return ::stat(path, &st) == 0;
}

std::string printable(const unsigned char* text)
{
    return text ? Gbk::toUtf8(reinterpret_cast<const char*>(text)) : std::string("NULL");
}

int copy(const char* in, const char* inVfs, const char* out, const char* outVfs)
{
    if (exists(out)) {
        std::fprintf(stderr, "pelo-db: %s exists; not overwritten\n", out);
        return 1;
    }
    int rc = SQLITE_ERROR;
    {
        // Read-write, so that a journal left by a crash is rolled back first.
        Connection source(in, inVfs, SQLITE_OPEN_READWRITE);
        if (!source.ok(in))
            return 1;
        Connection target(out, outVfs, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (target.ok(out)) {
            sqlite3_backup* backup = sqlite3_backup_init(target.db(), "main", source.db(), "main");
            if (backup) {
                rc = sqlite3_backup_step(backup, -1);
                sqlite3_backup_finish(backup);
            }
            if (rc != SQLITE_DONE)
                std::fprintf(stderr, "pelo-db: copying %s: %s\n", in, sqlite3_errmsg(target.db()));
        }
    }
    if (rc != SQLITE_DONE) {
        // A half-made copy would block the next attempt ("exists; not overwritten").
        std::remove(out);
        return 1;
    }
    return 0;
}

// Prints the rows of a statement: a header line of column names, then tab-separated values.
bool print(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "pelo-db: %s\n", sqlite3_errmsg(db));
        return false;
    }
    const int columns = sqlite3_column_count(statement);
    for (int i = 0; i < columns; ++i)
        std::printf("%s%s", i ? "\t" : "", sqlite3_column_name(statement, i));
    if (columns)
        std::printf("\n");
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i)
            std::printf("%s%s", i ? "\t" : "", printable(sqlite3_column_text(statement, i)).c_str());
        std::printf("\n");
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "pelo-db: %s\n", sqlite3_errmsg(db));
        return false;
    }
    return true;
}

int dump(const char* in)
{
    Connection source(in, CipherVfs::name(), SQLITE_OPEN_READWRITE);
    if (!source.ok(in))
        return 1;
    sqlite3_stmt* tables = nullptr;
    if (sqlite3_prepare_v2(source.db(), "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &tables,
                           nullptr)
        != SQLITE_OK) {
        std::fprintf(stderr, "pelo-db: %s: %s\n", in, sqlite3_errmsg(source.db()));
        return 1;
    }
    bool ok = true;
    int rc;
    while ((rc = sqlite3_step(tables)) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
        std::printf("== %s ==\n", printable(sqlite3_column_text(tables, 0)).c_str());
        char* sql = sqlite3_mprintf("SELECT * FROM \"%w\"", name.c_str());
        ok = print(source.db(), sql) && ok;
        sqlite3_free(sql);
    }
    if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "pelo-db: %s: %s\n", in, sqlite3_errmsg(source.db()));
        ok = false;
    }
    sqlite3_finalize(tables);
    return ok ? 0 : 1;
}

int run(const char* in, const char* statement)
{
    if (!exists(in)) {
        std::fprintf(stderr, "pelo-db: %s does not exist\n", in);
        return 1;
    }
    Connection target(in, CipherVfs::name(), SQLITE_OPEN_READWRITE);
    if (!target.ok(in))
        return 1;
    return print(target.db(), Gbk::fromUtf8(statement)) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const char* vfs = CipherVfs::name();
    if (!vfs) {
        std::fprintf(stderr, "pelo-db: the cipher could not be set up\n");
        return 1;
    }
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "decrypt" && argc == 4)
        return copy(argv[2], vfs, argv[3], nullptr);
    if (command == "encrypt" && argc == 4)
        return copy(argv[2], nullptr, argv[3], vfs);
    if (command == "dump" && argc == 3)
        return dump(argv[2]);
    if (command == "sql" && argc == 4)
        return run(argv[2], argv[3]);
    std::fputs(Usage, stderr);
    return 2;
}
