/*
 * Compares the prefs object in an open database with the columns the store expects and puts any
 * difference into words. The object's type is looked up first, and its columns are read only if it
 * is a table. Both queries report through rc, where a normal end of rows is turned back into
 * SQLITE_OK, so the returned text describes a mismatch only while rc is SQLITE_OK.
 */
#include "platform/store/prefs_schema.h"

#include <vector>

#include "platform/store/sqlite_statement.h"

namespace tarmac {
namespace {

// Compared whole and in order, so a renamed, retyped, moved or additional column is a mismatch.
struct Column {
  std::string name;
  std::string type;
  bool primaryKey = false;
  bool operator==(const Column&) const = default;
};

const std::vector<Column>& ExpectedColumns() {
  static const std::vector<Column> kColumns = {
      {"key", "TEXT", true},
      {"int_value", "INTEGER", false},
      {"text_value", "TEXT", false},
  };
  return kColumns;
}

std::string Describe(const std::vector<Column>& columns) {
  std::string text = "(";
  for (const Column& column : columns) {
    if (text.size() > 1) text += ", ";
    text += column.name + " " + column.type + (column.primaryKey ? " PRIMARY KEY" : "");
  }
  return text + ")";
}

// The type of the schema object named prefs: "table" as it should be, "" when there is none.
std::string PrefsObjectType(sqlite3* db, int& rc) {
  StatementPtr statement = Prepare(db, "SELECT type FROM sqlite_master WHERE name = 'prefs'", rc);
  if (rc != SQLITE_OK) return {};
  StatementUse use(statement.get());
  rc = use.Step();
  if (rc == SQLITE_ROW) {
    rc = SQLITE_OK;
    return use.ColumnText(0);
  }
  // No row means no such object, which is an answer and not an error.
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  return {};
}

std::vector<Column> PrefsColumns(sqlite3* db, int& rc) {
  std::vector<Column> columns;
  StatementPtr statement = Prepare(db, "PRAGMA table_info(prefs)", rc);
  if (rc != SQLITE_OK) return columns;
  StatementUse use(statement.get());
  while ((rc = use.Step()) == SQLITE_ROW) {
    // table_info gives the name in column 1, the type in 2 and the place within the primary key in
    // 5, which is 0 outside the key.
    columns.push_back({use.ColumnText(1), use.ColumnText(2), sqlite3_column_int(statement.get(), 5) != 0});
  }
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  return columns;
}

}  // namespace

std::string DescribeShapeMismatch(sqlite3* db, int& rc) {
  // A view of that name would pass the column test and then refuse every write.
  std::string type = PrefsObjectType(db, rc);
  if (rc != SQLITE_OK) return sqlite3_errmsg(db);
  if (type.empty()) return {};
  if (type != "table") return "prefs is " + std::string(type == "index" ? "an " : "a ") + type + ", not a table";

  std::vector<Column> columns = PrefsColumns(db, rc);
  if (rc != SQLITE_OK) return sqlite3_errmsg(db);
  if (columns == ExpectedColumns()) return {};
  return "the prefs table has columns " + Describe(columns) + " instead of " + Describe(ExpectedColumns());
}

}  // namespace tarmac
