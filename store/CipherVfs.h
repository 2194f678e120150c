#pragma once

#include <string_view>

// The page cipher as an SQLite VFS wrapped around the default one. Pages of a database file and
// the page images of its rollback journal are enciphered on their way to the disk and deciphered
// on their way back; locks, syncs and everything else pass through. Temporary files and WAL
// files are refused, so no plain page can reach the disk: connections run with
// PRAGMA temp_store=MEMORY and in a rollback journal mode.
namespace CipherVfs {

// Registers, once, the VFS keyed with the program's pass phrase and returns its name for
// sqlite3_open_v2().
const char* name();

// Registers, once per name, a VFS keyed with another pass phrase (tests and tools).
bool registerVfs(const char* vfsName, std::string_view passPhrase);

} // namespace CipherVfs
