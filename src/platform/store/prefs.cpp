// Reads and writes of the store. Each goes straight to the database through a statement prepared
// once: the file is the only copy, so what a reader sees is what another process last committed.
#include "platform/store/prefs.h"

#include <sqlite3.h>

#include <atomic>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/store/prefs_schema.h"
#include "platform/store/sqlite_statement.h"
#include "platform/web/browser.h"

namespace tarmac {
namespace {

[[noreturn]] void ThrowForKey(sqlite3* db, const char* doing, const std::string& key) {
  throw std::runtime_error(std::string(doing) + " progress key \"" + key + "\" failed: " + sqlite3_errmsg(db));
}

// Only this program writes the table, but the file is the player's and may have been edited.
int ClampToInt(sqlite3_int64 value) {
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

}  // namespace

namespace {
std::atomic<std::uint64_t> nextRevision{1};
}  // namespace

Prefs::Prefs(std::string path, sqlite3* db) : path_(std::move(path)), db_(db), revision_(nextRevision++) {}

void Prefs::Touch() { revision_ = nextRevision++; }

void Prefs::Committed() const {
  // In a browser the page copies the file on to lasting storage, now that it holds the write.
  if (path_ != ":memory:") browser::KeepFiles();
}

Prefs::~Prefs() {
  for (sqlite3_stmt* statement : {getInt_, getString_, setInt_, setString_, all_, getEntry_, delete_}) sqlite3_finalize(statement);
  sqlite3_close_v2(db_);
}

void Prefs::PrepareStatements() {
  std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&getInt_, kGetInt}, {&getString_, kGetString}, {&setInt_, kSetInt}, {&setString_, kSetString}, {&all_, kAll},
      {&getEntry_, kGetEntry}, {&delete_, kDelete}};
  for (auto [slot, sql] : statements) {
    int rc = SQLITE_OK;
    *slot = Prepare(db_, sql, rc).release();
    if (rc != SQLITE_OK) {
      throw std::runtime_error("cannot prepare progress store " + path_ + ": " + sqlite3_errmsg(db_));
    }
  }
}

// A failed read throws rather than answering 0: the game would otherwise add a reward to 0 and
// write that back over the real balance.
int Prefs::GetInt(const std::string& key) const {
  StatementUse use(getInt_);
  use.BindText(1, key);
  int rc = use.Step();
  if (rc == SQLITE_DONE) return 0;
  if (rc != SQLITE_ROW) ThrowForKey(db_, "reading", key);
  // A key holding a string has no integer: the column is NULL, which reads as 0.
  return ClampToInt(sqlite3_column_int64(getInt_, 0));
}

std::string Prefs::GetString(const std::string& key) const {
  StatementUse use(getString_);
  use.BindText(1, key);
  int rc = use.Step();
  if (rc == SQLITE_DONE) return {};
  if (rc != SQLITE_ROW) ThrowForKey(db_, "reading", key);
  return use.ColumnText(0);
}

void Prefs::SetInt(const std::string& key, int value) {
  Touch();
  StatementUse use(setInt_);
  if (use.BindText(1, key) != SQLITE_OK || use.BindInt(2, value) != SQLITE_OK || use.Step() != SQLITE_DONE) {
    ThrowForKey(db_, "saving", key);
  }
  Committed();
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  Touch();
  StatementUse use(setString_);
  if (use.BindText(1, key) != SQLITE_OK || use.BindText(2, value) != SQLITE_OK || use.Step() != SQLITE_DONE) {
    ThrowForKey(db_, "saving", key);
  }
  Committed();
}

namespace {
// Reads the (key, int_value, text_value) row the statement stands on.
Prefs::Entry EntryAt(sqlite3_stmt* statement, const StatementUse& use) {
  Prefs::Entry entry;
  entry.key = use.ColumnText(0);
  entry.isInt = sqlite3_column_type(statement, 1) == SQLITE_INTEGER;
  if (entry.isInt) {
    entry.intValue = ClampToInt(sqlite3_column_int64(statement, 1));
  } else {
    entry.stringValue = use.ColumnText(2);
  }
  return entry;
}
}  // namespace

std::optional<Prefs::Entry> Prefs::Find(const std::string& key) const {
  StatementUse use(getEntry_);
  use.BindText(1, key);
  int rc = use.Step();
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) ThrowForKey(db_, "reading", key);
  return EntryAt(getEntry_, use);
}

void Prefs::Delete(const std::string& key) {
  Touch();
  StatementUse use(delete_);
  if (use.BindText(1, key) != SQLITE_OK || use.Step() != SQLITE_DONE) ThrowForKey(db_, "removing", key);
  Committed();
}

std::vector<Prefs::Entry> Prefs::All() const {
  StatementUse use(all_);
  std::vector<Entry> entries;
  int rc;
  while ((rc = use.Step()) == SQLITE_ROW) entries.push_back(EntryAt(all_, use));
  if (rc != SQLITE_DONE) throw std::runtime_error("listing progress store " + path_ + " failed: " + sqlite3_errmsg(db_));
  return entries;
}

}  // namespace tarmac
