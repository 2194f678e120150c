#include "store/CipherVfs.h"

#include "store/PageCipher.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <string>

namespace {

// Files made with another pass phrase cannot be read: keep this text as it is.
constexpr char PassPhrase[] = "Rf3!pelo*K";
constexpr char DefaultName[] = "pelo-cipher";

constexpr unsigned char HeaderMagic[16]
    = { 'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', 0 };
// The page sizes tried when an existing file is opened, the usual one first.
constexpr int CandidatePageSizes[] = { 4096, 1024, 2048, 8192, 16384, 32768, 65536, 512 };

struct VfsData
{
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    PageCipher cipher;
    std::string name;

    explicit VfsData(std::string_view phrase)
        : cipher(phrase)
    {
    }
};

enum class Kind { Plain, Database, Journal };

struct CipherFile
{
    sqlite3_file base; // first: SQLite sees this
    sqlite3_file* real;
    Kind kind;
    const PageCipher* cipher;
    CipherFile* database; // of a journal: the file whose pages it holds
    int pageSize; // of a database: 0 until known
    unsigned char* buffer;
    int bufferSize;
};

constexpr int RealOffset = (sizeof(CipherFile) + 7) & ~7;

bool isPageSize(sqlite3_int64 n)
{
    return n >= 512 && n <= 65536 && (n & (n - 1)) == 0;
}

// The page size a plain page 1 declares (bytes 16 and 17, big-endian; 1 means 65536).
int declaredPageSize(const unsigned char* page)
{
    const int n = (page[16] << 8) | page[17];
    return n == 1 ? 65536 : n;
}

unsigned char* scratch(CipherFile* f, int size)
{
    if (f->bufferSize < size) {
        sqlite3_free(f->buffer);
        f->buffer = static_cast<unsigned char*>(sqlite3_malloc(size));
        f->bufferSize = f->buffer ? size : 0;
    }
    return f->buffer;
}

int realRead(CipherFile* f, void* out, int amount, sqlite3_int64 offset)
{
    return f->real->pMethods->xRead(f->real, out, amount, offset);
}

int realWrite(CipherFile* f, const void* data, int amount, sqlite3_int64 offset)
{
    return f->real->pMethods->xWrite(f->real, data, amount, offset);
}

// An existing file: the page size is the one under which page 1 deciphers to a valid header.
int detectPageSize(CipherFile* f)
{
    sqlite3_int64 size = 0;
    if (f->real->pMethods->xFileSize(f->real, &size) != SQLITE_OK || size < 512)
        return SQLITE_OK;
    for (int candidate : CandidatePageSizes) {
        if (size < candidate)
            continue;
        unsigned char* page = scratch(f, candidate);
        if (!page)
            return SQLITE_IOERR_NOMEM;
        if (realRead(f, page, candidate, 0) != SQLITE_OK)
            continue;
        f->cipher->decipher(page, candidate);
        if (std::memcmp(page, HeaderMagic, sizeof HeaderMagic) == 0 && declaredPageSize(page) == candidate) {
            f->pageSize = candidate;
            return SQLITE_OK;
        }
    }
    return SQLITE_OK;
}

int databaseRead(CipherFile* f, void* out, int amount, sqlite3_int64 offset)
{
    auto* bytes = static_cast<unsigned char*>(out);
    if (f->pageSize == 0) {
        if (int rc = detectPageSize(f); rc != SQLITE_OK)
            return rc;
    }
    const int pageSize = f->pageSize;
    if (pageSize == 0) {
        // A new file, or one that is not ours. Whole pages are deciphered as they come (a torn
        // page 1 during a rollback); anything else reads as zeros, never as plain bytes.
        int rc = realRead(f, out, amount, offset);
        if (rc == SQLITE_OK && isPageSize(amount) && offset % amount == 0)
            f->cipher->decipher(bytes, amount);
        else if (rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ)
            std::memset(out, 0, amount);
        return rc;
    }
    if (amount == pageSize && offset % pageSize == 0) {
        int rc = realRead(f, out, amount, offset);
        if (rc == SQLITE_OK)
            f->cipher->decipher(bytes, amount);
        else if (rc == SQLITE_IOERR_SHORT_READ)
            std::memset(out, 0, amount); // a part of a page cannot be deciphered
        return rc;
    }
    // Parts of pages, as the 100-byte header read at open and the change-counter read.
    unsigned char* page = scratch(f, pageSize);
    if (!page)
        return SQLITE_IOERR_NOMEM;
    sqlite3_int64 position = offset;
    const sqlite3_int64 end = offset + amount;
    while (position < end) {
        const sqlite3_int64 pageStart = position - position % pageSize;
        int rc = realRead(f, page, pageSize, pageStart);
        if (rc != SQLITE_OK) {
            if (rc == SQLITE_IOERR_SHORT_READ)
                std::memset(out, 0, amount);
            return rc;
        }
        f->cipher->decipher(page, pageSize);
        const sqlite3_int64 take = std::min<sqlite3_int64>(end, pageStart + pageSize) - position;
        std::memcpy(bytes + (position - offset), page + (position - pageStart), take);
        position += take;
    }
    return SQLITE_OK;
}

int databaseWrite(CipherFile* f, const void* data, int amount, sqlite3_int64 offset)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (f->pageSize == 0) {
        if (int rc = detectPageSize(f); rc != SQLITE_OK)
            return rc;
    }
    if (offset == 0 && amount >= 18 && std::memcmp(bytes, HeaderMagic, sizeof HeaderMagic) == 0) {
        const int declared = declaredPageSize(bytes);
        if (isPageSize(declared) && declared != f->pageSize) {
            sqlite3_int64 size = 0;
            if (f->pageSize != 0 && f->real->pMethods->xFileSize(f->real, &size) == SQLITE_OK && size > 0) {
                // Pages already on disk were enciphered whole at the old size: a page size
                // change (VACUUM, backup) would leave them unreadable.
                return SQLITE_IOERR_WRITE;
            }
            f->pageSize = declared;
        }
    }
    if (f->pageSize == 0) {
        if (!isPageSize(amount) || offset % amount != 0)
            return SQLITE_IOERR_WRITE; // never write what cannot be enciphered
        f->pageSize = amount;
    }
    const int pageSize = f->pageSize;
    unsigned char* page = scratch(f, pageSize);
    if (!page)
        return SQLITE_IOERR_NOMEM;
    sqlite3_int64 position = offset;
    const sqlite3_int64 end = offset + amount;
    while (position < end) {
        const sqlite3_int64 pageStart = position - position % pageSize;
        const sqlite3_int64 take = std::min<sqlite3_int64>(end, pageStart + pageSize) - position;
        if (take != pageSize) {
            // Read, change, write back: the cipher works on whole pages only.
            int rc = realRead(f, page, pageSize, pageStart);
            if (rc == SQLITE_OK)
                f->cipher->decipher(page, pageSize);
            else if (rc == SQLITE_IOERR_SHORT_READ)
                std::memset(page, 0, pageSize);
            else
                return rc;
        }
        std::memcpy(page + (position - pageStart), bytes + (position - offset), take);
        f->cipher->encipher(page, pageSize);
        if (int rc = realWrite(f, page, pageSize, pageStart); rc != SQLITE_OK)
            return rc;
        position += take;
    }
    return SQLITE_OK;
}

// The page size of the journal's database; from the journal's own header while that file does
// not know it yet (its page 1 torn by a crash).
int journalPageSize(CipherFile* f)
{
    if (f->database && f->database->pageSize)
        return f->database->pageSize;
    unsigned char field[4];
    if (realRead(f, field, 4, 24) != SQLITE_OK)
        return 0;
    const int n = (field[0] << 24) | (field[1] << 16) | (field[2] << 8) | field[3];
    return isPageSize(n) ? n : 0;
}

// Journal records are [page number][page image][checksum] after a header of a sector size; the
// image is the one write and read of exactly a page at an offset of 4 modulo 8 (headers and
// sector sizes are multiples of 8). The rule is applied alike to writes and reads, and SQLite
// checksums what it hands us, so a journal left by a crash still plays back.
bool isJournalPage(CipherFile* f, int amount, sqlite3_int64 offset)
{
    return offset % 8 == 4 && isPageSize(amount) && journalPageSize(f) == amount;
}

int cipherClose(sqlite3_file* file)
{
    auto* f = reinterpret_cast<CipherFile*>(file);
    const int rc = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
    sqlite3_free(f->buffer);
    f->buffer = nullptr;
    f->bufferSize = 0;
    return rc;
}

int cipherRead(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset)
{
    auto* f = reinterpret_cast<CipherFile*>(file);
    switch (f->kind) {
    case Kind::Database:
        return databaseRead(f, out, amount, offset);
    case Kind::Journal: {
        const bool page = isJournalPage(f, amount, offset);
        const int rc = realRead(f, out, amount, offset);
        if (page && rc == SQLITE_OK)
            f->cipher->decipher(static_cast<unsigned char*>(out), amount);
        else if (page && rc == SQLITE_IOERR_SHORT_READ)
            std::memset(out, 0, amount);
        return rc;
    }
    case Kind::Plain:
        break;
    }
    return realRead(f, out, amount, offset);
}

int cipherWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    auto* f = reinterpret_cast<CipherFile*>(file);
    switch (f->kind) {
    case Kind::Database:
        return databaseWrite(f, data, amount, offset);
    case Kind::Journal:
        if (isJournalPage(f, amount, offset)) {
            unsigned char* page = scratch(f, amount);
            if (!page)
                return SQLITE_IOERR_NOMEM;
            std::memcpy(page, data, amount);
            f->cipher->encipher(page, amount);
            return realWrite(f, page, amount, offset);
        }
        break;
    case Kind::Plain:
        break;
    }
    return realWrite(f, data, amount, offset);
}

int cipherTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    auto* f = reinterpret_cast<CipherFile*>(file);
    return f->real->pMethods->xTruncate(f->real, size);
}

int cipherSync(sqlite3_file* file, int flags)
{
    auto* f = reinterpret_cast<CipherFile*>(file);
    return f->real->pMethods->xSync(f->real, flags);
}

int cipherFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    auto* f = reinterpret_cast<CipherFile*>(file);
    return f->real->pMethods->xFileSize(f->real, size);
}

int cipherLock(sqlite3_file* file, int level)
{
    auto* f = reinterpret_cast<CipherFile*>(file);
    return f->real->pMethods->xLock(f->real, level);
}

int cipherUnlock(sqlite3_file* file, int level)
{
    auto* f = reinterpret_cast<CipherFile*>(file);
    return f->real->pMethods->xUnlock(f->real, level);
}

int cipherCheckReservedLock(sqlite3_file* file, int* reserved)
{
    auto* f = reinterpret_cast<CipherFile*>(file);
    return f->real->pMethods->xCheckReservedLock(f->real, reserved);
}

int cipherFileControl(sqlite3_file* file, int op, void* arg)
{
    auto* f = reinterpret_cast<CipherFile*>(file);
    if (f->kind == Kind::Database) {
        if (op == SQLITE_FCNTL_MMAP_SIZE) {
            // Mapped pages would bypass the cipher.
            *static_cast<sqlite3_int64*>(arg) = 0;
            return SQLITE_OK;
        }
        if (op == SQLITE_FCNTL_PRAGMA) {
            auto** args = static_cast<char**>(arg);
            if (f->pageSize == 0)
                detectPageSize(f); // the pragma may come before the first read
            if (args[1] && args[2] && sqlite3_stricmp(args[1], "page_size") == 0 && f->pageSize != 0
                && std::atoi(args[2]) != f->pageSize) {
                args[0] = sqlite3_mprintf("the page size of an enciphered database cannot change");
                return SQLITE_ERROR;
            }
        }
    }
    return f->real->pMethods->xFileControl(f->real, op, arg);
}

int cipherSectorSize(sqlite3_file* file)
{
    auto* f = reinterpret_cast<CipherFile*>(file);
    const int size = f->real->pMethods->xSectorSize(f->real);
    // Journal headers take a sector; the journal rule above needs it a multiple of 8.
    return isPageSize(size) ? size : 4096;
}

int cipherDeviceCharacteristics(sqlite3_file* file)
{
    auto* f = reinterpret_cast<CipherFile*>(file);
    const int real = f->real->pMethods->xDeviceCharacteristics(f->real);
    if (f->kind == Kind::Plain)
        return real;
    // A partial page write rewrites the whole page, so neither atomic sector writes nor
    // power-safe overwrites are kept; ordering and append safety are.
    return real
        & (SQLITE_IOCAP_SAFE_APPEND | SQLITE_IOCAP_SEQUENTIAL | SQLITE_IOCAP_UNDELETABLE_WHEN_OPEN
           | SQLITE_IOCAP_IMMUTABLE);
}

// Version 1: no shared memory (so no WAL) and no memory-mapped fetches.
const sqlite3_io_methods CipherMethods = {
    1,
    cipherClose,
    cipherRead,
    cipherWrite,
    cipherTruncate,
    cipherSync,
    cipherFileSize,
    cipherLock,
    cipherUnlock,
    cipherCheckReservedLock,
    cipherFileControl,
    cipherSectorSize,
    cipherDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

sqlite3_vfs* realVfs(sqlite3_vfs* vfs)
{
    return static_cast<VfsData*>(vfs->pAppData)->real;
}

int vfsOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* data = static_cast<VfsData*>(vfs->pAppData);
    auto* f = reinterpret_cast<CipherFile*>(file);
    std::memset(f, 0, sizeof(CipherFile));
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + RealOffset);
    f->cipher = &data->cipher;
    if (flags & SQLITE_OPEN_MAIN_DB)
        f->kind = Kind::Database;
    else if (flags & SQLITE_OPEN_MAIN_JOURNAL)
        f->kind = Kind::Journal;
    else if (flags & SQLITE_OPEN_SUPER_JOURNAL)
        f->kind = Kind::Plain; // file names only
    else
        return SQLITE_CANTOPEN; // WAL and temporary files would hold plain pages

    const int rc = data->real->xOpen(data->real, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        f->base.pMethods = nullptr;
        return rc;
    }
    if (f->kind == Kind::Journal && name) {
        sqlite3_file* database = sqlite3_database_file_object(name);
        if (database && database->pMethods == &CipherMethods)
            f->database = reinterpret_cast<CipherFile*>(database);
    }
    f->base.pMethods = &CipherMethods;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs* vfs, const char* name, int syncDir)
{
    return realVfs(vfs)->xDelete(realVfs(vfs), name, syncDir);
}

int vfsAccess(sqlite3_vfs* vfs, const char* name, int flags, int* result)
{
    return realVfs(vfs)->xAccess(realVfs(vfs), name, flags, result);
}

int vfsFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out)
{
    return realVfs(vfs)->xFullPathname(realVfs(vfs), name, size, out);
}

void* vfsDlOpen(sqlite3_vfs* vfs, const char* name)
{
    return realVfs(vfs)->xDlOpen(realVfs(vfs), name);
}

void vfsDlError(sqlite3_vfs* vfs, int size, char* out)
{
    realVfs(vfs)->xDlError(realVfs(vfs), size, out);
}

void (*vfsDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void)
{
    return realVfs(vfs)->xDlSym(realVfs(vfs), handle, symbol);
}

void vfsDlClose(sqlite3_vfs* vfs, void* handle)
{
    realVfs(vfs)->xDlClose(realVfs(vfs), handle);
}

int vfsRandomness(sqlite3_vfs* vfs, int size, char* out)
{
    return realVfs(vfs)->xRandomness(realVfs(vfs), size, out);
}

int vfsSleep(sqlite3_vfs* vfs, int microseconds)
{
    return realVfs(vfs)->xSleep(realVfs(vfs), microseconds);
}

int vfsCurrentTime(sqlite3_vfs* vfs, double* now)
{
    return realVfs(vfs)->xCurrentTime(realVfs(vfs), now);
}

int vfsGetLastError(sqlite3_vfs* vfs, int size, char* out)
{
    return realVfs(vfs)->xGetLastError ? realVfs(vfs)->xGetLastError(realVfs(vfs), size, out) : 0;
}

int vfsCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now)
{
    return realVfs(vfs)->xCurrentTimeInt64(realVfs(vfs), now);
}

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Registered VFSs live as long as the process.
std::map<std::string, std::unique_ptr<VfsData>>& registry()
{
    static auto* map = new std::map<std::string, std::unique_ptr<VfsData>>();
    return *map;
}

} // namespace

namespace CipherVfs {

const char* name()
{
    static const bool registered = registerVfs(DefaultName, PassPhrase);
    return registered ? DefaultName : nullptr;
}

bool registerVfs(const char* vfsName, std::string_view passPhrase)
{
    std::lock_guard lock(registryMutex());
    if (registry().count(vfsName))
        return true;
    sqlite3_initialize();
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    if (!real)
        return false;
    auto data = std::make_unique<VfsData>(passPhrase);
    data->name = vfsName;
    data->real = real;
    sqlite3_vfs& vfs = data->vfs;
    vfs.iVersion = 2;
    vfs.szOsFile = RealOffset + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = data->name.c_str();
    vfs.pAppData = data.get();
    vfs.xOpen = vfsOpen;
    vfs.xDelete = vfsDelete;
    vfs.xAccess = vfsAccess;
    vfs.xFullPathname = vfsFullPathname;
    vfs.xDlOpen = vfsDlOpen;
    vfs.xDlError = vfsDlError;
    vfs.xDlSym = vfsDlSym;
    vfs.xDlClose = vfsDlClose;
    vfs.xRandomness = vfsRandomness;
    vfs.xSleep = vfsSleep;
    vfs.xCurrentTime = vfsCurrentTime;
    vfs.xGetLastError = vfsGetLastError;
    vfs.xCurrentTimeInt64 = real->iVersion >= 2 && real->xCurrentTimeInt64 ? vfsCurrentTimeInt64 : nullptr;
    if (!vfs.xCurrentTimeInt64)
        vfs.iVersion = 1;
    if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK)
        return false;
    registry().emplace(vfsName, std::move(data));
    return true;
}

} // namespace CipherVfs
