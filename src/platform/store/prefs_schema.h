#pragma once
// Internal to the store: the one table and the statements on it. A key holds either an integer or
// a string, never both, so writing one kind clears the other.
#include <sqlite3.h>

#include <string>

namespace tarmac {

inline constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT,"
    " CHECK ((int_value IS NULL) <> (text_value IS NULL)))";

// A NULL in a row that is there means the key holds the other kind.
inline constexpr const char* kSetInt =
    "INSERT INTO prefs (key, int_value, text_value) VALUES (?1, ?2, NULL)"
    " ON CONFLICT (key) DO UPDATE SET int_value = excluded.int_value, text_value = NULL";
inline constexpr const char* kSetString =
    "INSERT INTO prefs (key, int_value, text_value) VALUES (?1, NULL, ?2)"
    " ON CONFLICT (key) DO UPDATE SET int_value = NULL, text_value = excluded.text_value";
inline constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
inline constexpr const char* kAll = "SELECT key, int_value, text_value FROM prefs ORDER BY key";

// Every row straight from the table, past the key index, oldest first: what a file whose index
// cannot be trusted still holds. A later row of a key is a later write of it.
inline constexpr const char* kScanTable = "SELECT key, int_value, text_value FROM prefs NOT INDEXED ORDER BY rowid";
inline constexpr const char* kCopyRow =
    "INSERT INTO prefs (key, int_value, text_value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET int_value = excluded.int_value, text_value = excluded.text_value";
// Of the rows of one key, all but the latest: they are left only by an index that missed a key.
inline constexpr const char* kDropStaleRows =
    "DELETE FROM prefs NOT INDEXED WHERE rowid NOT IN (SELECT max(rowid) FROM prefs NOT INDEXED GROUP BY key)";

// "" when there is no prefs table yet or it has exactly the columns above; otherwise what differs.
// Returns SQLite's error code in `rc` when the question itself could not be answered.
std::string DescribeShapeMismatch(sqlite3* db, int& rc);

}  // namespace tarmac
