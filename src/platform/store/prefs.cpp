// Reads and writes of the store. Each goes straight to the database through a statement prepared
// once: the file is the only copy, so what a reader sees is what another process last committed.
#include "platform/store/prefs.h"

#include <sqlite3.h>

#include <atomic>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/store/prefs_schema.h"
#include "platform/store/sqlite_statement.h"

namespace tarmac {
namespace {

std::atomic<std::uint64_t> nextRevision{1};

bool FitsInt(sqlite3_int64 value) {
  return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// A stored text quoted for a log line: on one line, and short, since it may be a whole file.
std::string Quoted(const std::string& text) {
  constexpr std::size_t kShown = 40;
  std::string shown = text.substr(0, kShown);
  for (char& c : shown) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return "\"" + shown + (text.size() > kShown ? "...\"" : "\"");
}

// What the value in `column` is, for a line saying why it was not taken.
std::string DescribeValue(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return "the integer " + std::to_string(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT: return "the real number " + std::to_string(sqlite3_column_double(statement, column));
    case SQLITE_BLOB: return "a blob of " + std::to_string(sqlite3_column_bytes(statement, column)) + " bytes";
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      return "the text " + Quoted(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
    }
    default: return "no value";
  }
}

// Of a (int_value, text_value) pair, the column that holds the value.
int ValueColumn(sqlite3_stmt* statement, int intColumn) {
  return sqlite3_column_type(statement, intColumn) == SQLITE_NULL ? intColumn + 1 : intColumn;
}

// Whether the file has the table yet; `whole` turns false when even that cannot be told.
bool HasPrefsTable(sqlite3* db, bool& whole) {
  int rc = SQLITE_OK;
  StatementPtr query = Prepare(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", rc);
  if (query) rc = sqlite3_step(query.get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) whole = false;
  return rc == SQLITE_ROW;
}

}  // namespace

Prefs::Prefs(std::string path, sqlite3* db, Notice notice)
    : path_(std::move(path)), notice_(std::move(notice)), db_(db), inMemory_(path_ == ":memory:"),
      revision_(nextRevision++) {}

void Prefs::Touch() const { revision_ = nextRevision++; }

Prefs::~Prefs() {
  FinalizeStatements();
  sqlite3_close_v2(db_);
}

void Prefs::PrepareStatements() const {
  std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&getInt_, kGetInt}, {&getString_, kGetString}, {&setInt_, kSetInt}, {&setString_, kSetString}, {&all_, kAll},
      {&getEntry_, kGetEntry}, {&delete_, kDelete}, {&getBlob_, kGetBlob}, {&setBlob_, kSetBlob}};
  for (auto [slot, sql] : statements) {
    int rc = SQLITE_OK;
    *slot = Prepare(db_, sql, rc).release();
    if (rc != SQLITE_OK) {
      throw std::runtime_error("cannot prepare progress store " + path_ + ": " + sqlite3_errmsg(db_));
    }
  }
}

void Prefs::FinalizeStatements() const {
  for (sqlite3_stmt** slot : {&getInt_, &getString_, &setInt_, &setString_, &all_, &getEntry_, &delete_, &getBlob_, &setBlob_}) {
    sqlite3_finalize(*slot);
    *slot = nullptr;
  }
}

template <class Attempt>
void Prefs::Run(const char* doing, const std::string& key, Attempt attempt) const {
  std::string message;
  for (;;) {
    const int rc = attempt();
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
    message = sqlite3_errmsg(db_);
    const bool reading = std::string_view(doing) == "reading";
    if (!ContinueInMemory(std::string(reading ? "cannot be read" : "cannot be written") + " (" + message + ")")) break;
  }
  throw std::runtime_error(std::string(doing) + " progress key \"" + key + "\" failed: " + message);
}

// Only a store on a file moves, and only once: in memory a failure is the program's own.
bool Prefs::ContinueInMemory(const std::string& why) const {
  if (inMemory_) return false;
  sqlite3* memory = nullptr;
  if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
      sqlite3_exec(memory, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(memory);
    return false;
  }
  // The table is read past its index, which may be what failed; a row the file cannot give, or
  // that breaks the table's rule, stays behind. Whatever is read is kept.
  bool whole = true;
  if (HasPrefsTable(db_, whole)) {
    int rc = SQLITE_OK;
    StatementPtr scan = Prepare(db_, kScanTable, rc);
    StatementPtr copy = Prepare(memory, kCopyRow, rc);
    if (!scan || !copy) {
      whole = false;
    } else {
      while ((rc = sqlite3_step(scan.get())) == SQLITE_ROW) {
        for (int column = 0; column < 3; ++column) sqlite3_bind_value(copy.get(), column + 1, sqlite3_column_value(scan.get(), column));
        if (sqlite3_step(copy.get()) != SQLITE_DONE) whole = false;
        sqlite3_reset(copy.get());
      }
      if (rc != SQLITE_DONE) whole = false;
    }
  }
  FinalizeStatements();
  sqlite3_close_v2(db_);
  db_ = memory;
  inMemory_ = true;
  PrepareStatements();
  Touch();  // what a reader kept from the file may not be what memory holds
  if (notice_) {
    notice_("warning: progress store " + path_ + " " + why + (whole ? "" : ", and not all of it could be read") +
            "; progress will not be kept this time");
  }
  return true;
}

void Prefs::Complain(const std::string& key, const std::string& what, const char* reading) const {
  if (!complainedAbout_.insert(key).second || !notice_) return;
  std::string line = "progress store " + path_ + ": \"" + key + "\" holds " + what + "; reading " + reading;
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  notice_(line);
}

// What the key's row holds, for a reader that found a NULL in its own column.
std::string Prefs::DescribeStored(const std::string& key) const {
  StatementUse use(getEntry_);
  use.BindText(1, key);
  return use.Step() == SQLITE_ROW ? DescribeValue(getEntry_, ValueColumn(getEntry_, 1)) : "no value";
}

// The file is the player's and may have been edited: anything but an int in range reads 0.
int Prefs::IntAt(const std::string& key, sqlite3_stmt* statement) const {
  const int type = sqlite3_column_type(statement, 0);
  if (type == SQLITE_INTEGER) {
    const sqlite3_int64 value = sqlite3_column_int64(statement, 0);
    if (FitsInt(value)) return static_cast<int>(value);
    Complain(key, std::to_string(value) + ", outside the integers from " + std::to_string(std::numeric_limits<int>::min()) +
                      " to " + std::to_string(std::numeric_limits<int>::max()),
             "0");
    return 0;
  }
  Complain(key, (type == SQLITE_NULL ? DescribeStored(key) : DescribeValue(statement, 0)) + ", not an integer", "0");
  return 0;
}

std::string Prefs::StringAt(const std::string& key, sqlite3_stmt* statement) const {
  const int type = sqlite3_column_type(statement, 0);
  if (type == SQLITE_TEXT) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
  }
  Complain(key, (type == SQLITE_NULL ? DescribeStored(key) : DescribeValue(statement, 0)) + ", not a text", "\"\"");
  return {};
}

int Prefs::GetInt(const std::string& key) const {
  int value = 0;
  Run("reading", key, [&] {
    StatementUse use(getInt_);
    use.BindText(1, key);
    const int rc = use.Step();
    value = rc == SQLITE_ROW ? IntAt(key, getInt_) : 0;
    return rc;
  });
  return value;
}

std::string Prefs::GetString(const std::string& key) const {
  std::string value;
  Run("reading", key, [&] {
    StatementUse use(getString_);
    use.BindText(1, key);
    const int rc = use.Step();
    value = rc == SQLITE_ROW ? StringAt(key, getString_) : std::string();
    return rc;
  });
  return value;
}

void Prefs::SetInt(const std::string& key, int value) {
  Touch();
  complainedAbout_.erase(key);
  Run("saving", key, [&] {
    StatementUse use(setInt_);
    int rc = use.BindText(1, key);
    if (rc == SQLITE_OK) rc = use.BindInt(2, value);
    return rc == SQLITE_OK ? use.Step() : rc;
  });
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  Touch();
  complainedAbout_.erase(key);
  Run("saving", key, [&] {
    StatementUse use(setString_);
    int rc = use.BindText(1, key);
    if (rc == SQLITE_OK) rc = use.BindText(2, value);
    return rc == SQLITE_OK ? use.Step() : rc;
  });
}

std::optional<std::vector<std::uint8_t>> Prefs::GetBlob(const std::string& key) const {
  std::optional<std::vector<std::uint8_t>> value;
  Run("reading", key, [&] {
    StatementUse use(getBlob_);
    use.BindText(1, key);
    const int rc = use.Step();
    if (rc == SQLITE_ROW && sqlite3_column_type(getBlob_, 0) == SQLITE_BLOB) {
      const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(getBlob_, 0));
      value.emplace(bytes, bytes + sqlite3_column_bytes(getBlob_, 0));
    }
    return rc;
  });
  return value;
}

namespace {
// Binds a write's value to a statement that takes (key, value); answers SQLite's code.
int BindWrite(sqlite3_stmt* statement, const Prefs::Write& write) {
  int rc = sqlite3_bind_text64(statement, 1, write.key.data(), write.key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (rc != SQLITE_OK) return rc;
  switch (write.kind) {
    case Prefs::Write::Kind::Int: return sqlite3_bind_int(statement, 2, write.intValue);
    case Prefs::Write::Kind::String:
      return sqlite3_bind_text64(statement, 2, write.stringValue.data(), write.stringValue.size(), SQLITE_STATIC,
                                 SQLITE_UTF8);
    case Prefs::Write::Kind::Blob:
      // An empty blob is still a blob, not the NULL a null pointer would bind.
      return write.blobValue.empty()
                 ? sqlite3_bind_zeroblob(statement, 2, 0)
                 : sqlite3_bind_blob64(statement, 2, write.blobValue.data(), write.blobValue.size(), SQLITE_STATIC);
  }
  return SQLITE_MISUSE;
}
}  // namespace

void Prefs::SetBlob(const std::string& key, const std::vector<std::uint8_t>& bytes) {
  Write write;
  write.key = key;
  write.kind = Write::Kind::Blob;
  write.blobValue = bytes;
  WriteAll({write});
}

void Prefs::WriteAll(const std::vector<Write>& writes) {
  if (writes.empty()) return;
  Touch();
  for (const Write& w : writes) complainedAbout_.erase(w.key);
  Run("saving", writes.front().key, [&] {
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    for (const Write& w : writes) {
      sqlite3_stmt* statement = w.kind == Write::Kind::Int ? setInt_ : w.kind == Write::Kind::String ? setString_ : setBlob_;
      rc = BindWrite(statement, w);
      if (rc == SQLITE_OK) rc = sqlite3_step(statement);
      sqlite3_reset(statement);
      sqlite3_clear_bindings(statement);
      if (rc != SQLITE_DONE) break;
      rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    // Neither value stays when one fails: the transaction is the promise.
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
  });
}

namespace {
// Reads the (key, int_value, text_value) row the statement stands on.
Prefs::Entry EntryAt(sqlite3_stmt* statement, const StatementUse& use) {
  Prefs::Entry entry;
  entry.key = use.ColumnText(0);
  const int column = ValueColumn(statement, 1);
  entry.isInt = sqlite3_column_type(statement, column) == SQLITE_INTEGER && FitsInt(sqlite3_column_int64(statement, column));
  if (entry.isInt) {
    entry.intValue = static_cast<int>(sqlite3_column_int64(statement, column));
  } else if (sqlite3_column_type(statement, column) == SQLITE_BLOB) {
    entry.stringValue = "<blob of " + std::to_string(sqlite3_column_bytes(statement, column)) + " bytes>";
  } else {
    entry.stringValue = use.ColumnText(column);
  }
  return entry;
}
}  // namespace

std::optional<Prefs::Entry> Prefs::Find(const std::string& key) const {
  std::optional<Entry> found;
  Run("reading", key, [&] {
    StatementUse use(getEntry_);
    use.BindText(1, key);
    const int rc = use.Step();
    if (rc == SQLITE_ROW) found = EntryAt(getEntry_, use);
    return rc;
  });
  return found;
}

void Prefs::Delete(const std::string& key) {
  Touch();
  complainedAbout_.erase(key);
  Run("removing", key, [&] {
    StatementUse use(delete_);
    const int rc = use.BindText(1, key);
    return rc == SQLITE_OK ? use.Step() : rc;
  });
}

std::vector<Prefs::Entry> Prefs::All() const {
  std::vector<Entry> entries;
  std::string message;
  for (;;) {
    entries.clear();
    int rc;
    {
      StatementUse use(all_);
      while ((rc = use.Step()) == SQLITE_ROW) entries.push_back(EntryAt(all_, use));
      if (rc != SQLITE_DONE) message = sqlite3_errmsg(db_);
    }
    if (rc == SQLITE_DONE) return entries;
    if (!ContinueInMemory("cannot be read (" + message + ")")) break;
  }
  throw std::runtime_error("listing progress store " + path_ + " failed: " + message);
}

}  // namespace tarmac
