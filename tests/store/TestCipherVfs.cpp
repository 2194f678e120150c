#include "store/CStore.h"
#include "store/CipherVfs.h"
#include "tests/store/SqliteFile.h"
#include "tests/support/TempDir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

const std::string Magic("SQLite format 3\0", 16);

bool contains(const std::string& bytes, const std::string& text)
{
    return bytes.find(text) != std::string::npos;
}

// Rows of a few hundred bytes each, so that a table spans many pages.
void fill(SqliteFile& db, int rows, const std::string& marker)
{
    db.exec("BEGIN");
    for (int i = 0; i < rows; ++i) {
        db.exec("INSERT INTO t(id, body) VALUES(" + std::to_string(i) + ", '" + marker + std::to_string(i)
                + "' || printf('%.200c', 'x'))");
    }
    db.exec("COMMIT");
}

} // namespace

class CipherVfsPageSize : public ::testing::TestWithParam<int>
{
};

TEST_P(CipherVfsPageSize, RoundTripLeavesNoPlainTextOnDisk)
{
    TempDir dir;
    const std::string path = dir.file("pages.db");
    {
        SqliteFile db(path, CipherVfs::name());
        ASSERT_EQ(db.rc, SQLITE_OK);
        db.exec("PRAGMA page_size=" + std::to_string(GetParam()));
        ASSERT_EQ(db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, body TEXT)"), SQLITE_OK);
        fill(db, 300, "visible-marker-");
    }
    const std::string bytes = TempDir::readFile(path);
    ASSERT_GT(bytes.size(), 300u * 200u);
    EXPECT_EQ(bytes.size() % GetParam(), 0u);
    EXPECT_FALSE(contains(bytes, Magic));
    EXPECT_FALSE(contains(bytes, "visible-marker-"));

    SqliteFile db(path, CipherVfs::name());
    EXPECT_EQ(db.scalar("PRAGMA page_size"), std::to_string(GetParam())); // found from the file alone
    EXPECT_EQ(db.scalar("SELECT count(*) FROM t WHERE body LIKE 'visible-marker-%'"), "300");
    EXPECT_EQ(db.scalar("SELECT body FROM t WHERE id = 123").substr(0, 18), "visible-marker-123");
    EXPECT_EQ(db.scalar("PRAGMA integrity_check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Sizes, CipherVfsPageSize, ::testing::Values(512, 1024, 4096, 65536));

TEST(CipherVfs, FileIsUnreadableWithoutTheKey)
{
    TempDir dir;
    const std::string path = dir.file("keyed.db");
    {
        SqliteFile db(path, CipherVfs::name());
        db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, body TEXT)");
        fill(db, 10, "row-");
    }
    ASSERT_TRUE(CipherVfs::registerVfs("pelo-cipher-other", "0123456789"));
    for (const char* vfs : { static_cast<const char*>(nullptr), "pelo-cipher-other" }) {
        SqliteFile db(path, vfs);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM t"), "error: " + std::to_string(SQLITE_NOTADB));
    }
    // A plain file is no database either when opened through the cipher.
    const std::string plain = dir.file("plain.db");
    {
        SqliteFile db(plain, nullptr);
        db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, body TEXT)");
        fill(db, 10, "row-");
    }
    SqliteFile db(plain, CipherVfs::name());
    EXPECT_EQ(db.scalar("SELECT count(*) FROM t"), "error: " + std::to_string(SQLITE_NOTADB));
}

TEST(CipherVfs, PartialAndShortReads)
{
    TempDir dir;
    const std::string path = dir.file("reads.db");
    SqliteFile db(path, CipherVfs::name());
    db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, body TEXT)");
    fill(db, 40, "row-");
    ASSERT_EQ(db.scalar("SELECT count(*) FROM t"), "40");
    sqlite3_file* file = db.file();
    ASSERT_NE(file, nullptr);

    char header[100];
    ASSERT_EQ(file->pMethods->xRead(file, header, 100, 0), SQLITE_OK);
    EXPECT_EQ(std::string(header, 16), Magic);
    EXPECT_EQ(static_cast<unsigned char>(header[16]), 0x10); // 4096
    char counter[16];
    ASSERT_EQ(file->pMethods->xRead(file, counter, 16, 24), SQLITE_OK);
    EXPECT_EQ(std::string(counter, 16), std::string(header + 24, 16));

    sqlite3_int64 size = 0;
    file->pMethods->xFileSize(file, &size);
    std::string beyond(4096, 'z');
    EXPECT_EQ(file->pMethods->xRead(file, beyond.data(), 4096, size - 2048), SQLITE_IOERR_SHORT_READ);
    EXPECT_EQ(beyond, std::string(4096, '\0'));
    std::string part(10, 'z');
    EXPECT_EQ(file->pMethods->xRead(file, part.data(), 10, size + 50), SQLITE_IOERR_SHORT_READ);
    EXPECT_EQ(part, std::string(10, '\0'));
}

TEST(CipherVfs, NoMappingNoWalNoTemporaryFiles)
{
    TempDir dir;
    const std::string path = dir.file("modes.db");
    SqliteFile db(path, CipherVfs::name());
    db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, body TEXT)");
    fill(db, 2000, "row-");

    EXPECT_EQ(db.scalar("PRAGMA mmap_size=268435456"), "0");
    EXPECT_NE(db.scalar("PRAGMA journal_mode=WAL"), "wal");
    // Sorting without an index and a temporary table work in memory.
    EXPECT_EQ(db.scalar("SELECT id FROM t ORDER BY -id LIMIT 1"), "1999");
    EXPECT_EQ(db.exec("CREATE TEMP TABLE scratch AS SELECT * FROM t"), SQLITE_OK);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM scratch"), "2000");
    EXPECT_FALSE(TempDir::readFile(path + "-wal").size());

    sqlite3_file* file = db.file();
    const int caps = file->pMethods->xDeviceCharacteristics(file);
    EXPECT_EQ(caps
                  & (SQLITE_IOCAP_POWERSAFE_OVERWRITE | SQLITE_IOCAP_ATOMIC | SQLITE_IOCAP_ATOMIC4K
                     | SQLITE_IOCAP_BATCH_ATOMIC),
              0);
}

TEST(CipherVfs, PageSizeOfAFileWithContentStaysFixed)
{
    TempDir dir;
    const std::string path = dir.file("fixed.db");
    SqliteFile db(path, CipherVfs::name());
    db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, body TEXT)");
    fill(db, 50, "row-");
    {
        SqliteFile fresh(path, CipherVfs::name()); // the pragma before anything was read
        EXPECT_NE(fresh.exec("PRAGMA page_size=8192"), SQLITE_OK);
    }
    EXPECT_NE(db.exec("PRAGMA page_size=8192"), SQLITE_OK);
    EXPECT_EQ(db.exec("VACUUM"), SQLITE_OK);
    EXPECT_EQ(db.scalar("PRAGMA page_size"), "4096");
    EXPECT_EQ(db.scalar("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM t"), "50");
}

// A process killed in the middle of a transaction, after SQLite spilled changed pages into the
// file: the enciphered journal must roll them back. Torn: page 1 of the file was then damaged, so
// the page size is only known from the journal.
class KilledTransaction : public ::testing::TestWithParam<std::tuple<int, bool>>
{
};

TEST_P(KilledTransaction, RollsBackFromTheEncipheredJournal)
{
    const auto [pageSize, torn] = GetParam();
    TempDir dir;
    const std::string path = dir.file("crash.db");
    {
        SqliteFile db(path, CipherVfs::name());
        db.exec("PRAGMA page_size=" + std::to_string(pageSize));
        db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, body TEXT)");
        fill(db, 1000, "committed-");
    }
    const std::string before = TempDir::readFile(path);

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        SqliteFile db(path, CipherVfs::name());
        db.exec("PRAGMA cache_size=5"); // forces the changed pages out into the file
        db.exec("BEGIN");
        db.exec("CREATE TABLE u(x)"); // page 1 is in the journal
        const int updated = db.exec("UPDATE t SET body = 'halfdone-' || id || printf('%.200c', 'y')");
        db.exec("INSERT INTO t(id, body) VALUES(5000, 'halfdone-new')");
        const char answer = updated == SQLITE_OK ? 'y' : 'n';
        if (write(ready[1], &answer, 1) != 1)
            _exit(2);
        for (;;)
            pause();
    }
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(answer, 'y');

    std::string journal = TempDir::readFile(path + "-journal");
    std::string after = TempDir::readFile(path);
    ASSERT_GT(journal.size(), static_cast<size_t>(pageSize)) << "no hot journal was left";
    ASSERT_NE(after, before) << "the transaction never reached the file";
    for (std::string* bytes : { &journal, &after }) {
        EXPECT_FALSE(contains(*bytes, Magic));
        EXPECT_FALSE(contains(*bytes, "committed-"));
        EXPECT_FALSE(contains(*bytes, "halfdone-"));
    }
    if (torn) {
        after.replace(0, pageSize, std::string(pageSize, '\xA5'));
        TempDir::writeFile(path, after);
    }

    SqliteFile db(path, CipherVfs::name());
    EXPECT_EQ(db.scalar("SELECT count(*) FROM t"), "1000");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM t WHERE body LIKE 'committed-%'"), "1000");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM t WHERE body LIKE 'halfdone-%'"), "0");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'u'"), "0");
    EXPECT_EQ(db.scalar("PRAGMA page_size"), std::to_string(pageSize));
    EXPECT_EQ(db.scalar("PRAGMA integrity_check"), "ok");
    EXPECT_TRUE(TempDir::readFile(path + "-journal").empty());
}

INSTANTIATE_TEST_SUITE_P(PageSizes, KilledTransaction,
                         ::testing::Combine(::testing::Values(1024, 4096, 8192), ::testing::Bool()));
