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

inline constexpr const char* kGetInt = "SELECT int_value FROM prefs WHERE key = ?1";
inline constexpr const char* kGetString = "SELECT text_value FROM prefs WHERE key = ?1";
inline constexpr const char* kSetInt =
    "INSERT INTO prefs (key, int_value, text_value) VALUES (?1, ?2, NULL)"
    " ON CONFLICT (key) DO UPDATE SET int_value = excluded.int_value, text_value = NULL";
inline constexpr const char* kSetString =
    "INSERT INTO prefs (key, int_value, text_value) VALUES (?1, NULL, ?2)"
    " ON CONFLICT (key) DO UPDATE SET int_value = NULL, text_value = excluded.text_value";
inline constexpr const char* kGetEntry = "SELECT key, int_value, text_value FROM prefs WHERE key = ?1";
inline constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
inline constexpr const char* kAll = "SELECT key, int_value, text_value FROM prefs ORDER BY key";

// "" when there is no prefs table yet or it has exactly the columns above; otherwise what differs.
// Returns SQLite's error code in `rc` when the question itself could not be answered.
std::string DescribeShapeMismatch(sqlite3* db, int& rc);

}  // namespace tarmac
