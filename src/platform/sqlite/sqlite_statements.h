#pragma once
// Small helpers over SQLite statements that every user of the database file shares.

#include <sqlite3.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>

namespace vx::platform::sqlite {

// A text column as a string, embedded NULs included; a NULL column reads as empty.
inline std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : "";
}

// Runs one statement to its end and gives the first column of its first row.
inline int Query(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (first && firstValue) *firstValue = ColumnText(statement, 0);
        first = false;
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// SQLite's file layer takes paths up to a length, its side files' suffixes included; a longer one fails as
// "unable to open database file", which says nothing of why. Empty when `file` fits, else why not.
inline std::string PathTooLong(const std::filesystem::path& file) {
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    std::error_code ec;
    const std::size_t length = std::filesystem::absolute(file, ec).string().size() + std::strlen("-journal");
    if (!vfs || length <= static_cast<std::size_t>(vfs->mxPathname)) return {};
    return "its path, with its side files' names, is " + std::to_string(length) +
           " bytes long, longer than the " + std::to_string(vfs->mxPathname) +
           " that SQLite takes; a data folder with a shorter path is needed";
}

// On a disk that is nearly full the write-ahead log is checkpointed every few pages and cut back to
// `bytes` each time it starts again, so that it never takes much more room than it holds; otherwise
// SQLite's defaults (a checkpoint every thousand pages, the log left as large as it grew).
inline void KeepLogShort(sqlite3* db, bool keepShort, long bytes) {
    Query(db, keepShort ? "PRAGMA wal_autocheckpoint = 4" : "PRAGMA wal_autocheckpoint = 1000");
    const std::string limit = "PRAGMA journal_size_limit = " + std::to_string(keepShort ? bytes : -1L);
    Query(db, limit.c_str());
}

} // namespace vx::platform::sqlite
