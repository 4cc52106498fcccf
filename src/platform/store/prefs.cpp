// Reads and writes of the store. Writes go straight to the database through a statement prepared
// once, and into the kept copy of the table that reads answer from; the copy is read again
// whenever the connection's data version says that another connection has committed.
#include "platform/store/prefs.h"

#include <sqlite3.h>

#include <atomic>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/store/prefs_schema.h"
#include "platform/store/sqlite_statement.h"
#include "platform/web/browser.h"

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

// What a stored value is, for a line saying why it was not taken.
std::string DescribeValue(int type, std::int64_t integer, double real, const std::string& text) {
  switch (type) {
    case SQLITE_INTEGER: return "the integer " + std::to_string(integer);
    case SQLITE_FLOAT: return "the real number " + std::to_string(real);
    case SQLITE_BLOB: return "a blob of " + std::to_string(text.size()) + " bytes";
    case SQLITE_TEXT: return "the text " + Quoted(text);
    default: return "no value";
  }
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

void Prefs::Committed() const {
  // In a browser the page copies the file on to lasting storage, now that it holds the write.
  if (path_ != ":memory:" && !inMemory_) browser::KeepFiles();
}

void Prefs::PrepareStatements() const {
  std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&setInt_, kSetInt}, {&setString_, kSetString}, {&all_, kAll}, {&delete_, kDelete},
      {&dataVersion_, "PRAGMA data_version"}};
  for (auto [slot, sql] : statements) {
    int rc = SQLITE_OK;
    *slot = Prepare(db_, sql, rc).release();
    if (rc != SQLITE_OK) {
      throw std::runtime_error("cannot prepare progress store " + path_ + ": " + sqlite3_errmsg(db_));
    }
  }
}

void Prefs::FinalizeStatements() const {
  for (sqlite3_stmt** slot : {&setInt_, &setString_, &all_, &delete_, &dataVersion_}) {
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
  rowsRead_ = false;  // memory holds what the file still gave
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

const Prefs::Column& Prefs::Row::value() const { return intValue.type == SQLITE_NULL ? textValue : intValue; }

int Prefs::Reload() const {
  rows_.clear();
  rowsRead_ = false;
  ++tableReads_;
  int rc;
  {
    StatementUse use(all_);
    while ((rc = use.Step()) == SQLITE_ROW) {
      Row row;
      for (int column = 1; column <= 2; ++column) {
        Column& c = column == 1 ? row.intValue : row.textValue;
        c.type = sqlite3_column_type(all_, column);  // before the text below converts it
        if (c.type == SQLITE_INTEGER) c.integer = sqlite3_column_int64(all_, column);
        if (c.type == SQLITE_FLOAT) c.real = sqlite3_column_double(all_, column);
        if (c.type != SQLITE_NULL) c.text = use.ColumnText(column);
      }
      rows_.emplace(use.ColumnText(0), std::move(row));
    }
  }
  if (rc != SQLITE_DONE) {
    rows_.clear();
    return rc;
  }
  rowsRead_ = true;
  return SQLITE_OK;
}

int Prefs::Refresh() const {
  if (inMemory_ && rowsRead_) return SQLITE_OK;  // no one else writes memory
  std::int64_t version = 0;
  if (!inMemory_) {
    StatementUse use(dataVersion_);
    const int rc = use.Step();
    if (rc != SQLITE_ROW) return rc;
    version = sqlite3_column_int64(dataVersion_, 0);
    if (rowsRead_ && version == rowsOf_) return SQLITE_OK;
  }
  const int rc = Reload();
  rowsOf_ = version;
  return rc;
}

const Prefs::Row* Prefs::RowOf(const std::string& key) const {
  auto it = rows_.find(key);
  return it == rows_.end() ? nullptr : &it->second;
}

// The file is the player's and may have been edited: anything but an int in range reads 0.
int Prefs::IntAt(const std::string& key, const Row& row) const {
  const Column& c = row.intValue;
  if (c.type == SQLITE_INTEGER) {
    if (FitsInt(c.integer)) return static_cast<int>(c.integer);
    Complain(key, std::to_string(c.integer) + ", outside the integers from " + std::to_string(std::numeric_limits<int>::min()) +
                      " to " + std::to_string(std::numeric_limits<int>::max()),
             "0");
    return 0;
  }
  const Column& shown = c.type == SQLITE_NULL ? row.value() : c;
  Complain(key, DescribeValue(shown.type, shown.integer, shown.real, shown.text) + ", not an integer", "0");
  return 0;
}

std::string Prefs::StringAt(const std::string& key, const Row& row) const {
  const Column& c = row.textValue;
  if (c.type == SQLITE_TEXT) return c.text;
  const Column& shown = c.type == SQLITE_NULL ? row.value() : c;
  Complain(key, DescribeValue(shown.type, shown.integer, shown.real, shown.text) + ", not a text", "\"\"");
  return {};
}

int Prefs::GetInt(const std::string& key) const {
  int value = 0;
  Run("reading", key, [&] {
    const int rc = Refresh();
    if (rc == SQLITE_OK) {
      const Row* row = RowOf(key);
      value = row ? IntAt(key, *row) : 0;
    }
    return rc;
  });
  return value;
}

std::string Prefs::GetString(const std::string& key) const {
  std::string value;
  Run("reading", key, [&] {
    const int rc = Refresh();
    if (rc == SQLITE_OK) {
      const Row* row = RowOf(key);
      value = row ? StringAt(key, *row) : std::string();
    }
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
  Committed();
  // Committed: the kept copy takes it as the table now has it.
  if (rowsRead_) {
    Row& row = rows_[key];
    row.intValue = {SQLITE_INTEGER, value, 0, std::to_string(value)};
    row.textValue = {};
    row.textValue.type = SQLITE_NULL;
  }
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
  Committed();
  if (rowsRead_) {
    Row& row = rows_[key];
    row.intValue = {};
    row.intValue.type = SQLITE_NULL;
    row.textValue = {SQLITE_TEXT, 0, 0, value};
  }
}

std::optional<std::vector<std::uint8_t>> Prefs::GetBlob(const std::string& key) const {
  std::optional<std::vector<std::uint8_t>> value;
  Run("reading", key, [&] {
    const int rc = Refresh();
    if (rc == SQLITE_OK)
      if (const Row* row = RowOf(key); row && row->value().type == SQLITE_BLOB) {
        const std::string& bytes = row->value().text;
        value.emplace(bytes.begin(), bytes.end());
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
      // A blob sits in the text column, written by the text statement: the column's type does
      // not convert bytes, and the table keeps the shape older stores have.
      sqlite3_stmt* statement = w.kind == Write::Kind::Int ? setInt_ : setString_;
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
  Committed();
  // Committed: the kept copy takes every value as the table now has it.
  if (!rowsRead_) return;
  for (const Write& w : writes) {
    Row& row = rows_[w.key];
    row.intValue = {};
    row.textValue = {};
    row.intValue.type = row.textValue.type = SQLITE_NULL;
    if (w.kind == Write::Kind::Int) {
      row.intValue = {SQLITE_INTEGER, w.intValue, 0, std::to_string(w.intValue)};
    } else if (w.kind == Write::Kind::String) {
      row.textValue = {SQLITE_TEXT, 0, 0, w.stringValue};
    } else {
      row.textValue = {SQLITE_BLOB, 0, 0, std::string(w.blobValue.begin(), w.blobValue.end())};
    }
  }
}

// A value of neither kind is listed as its text, as SQLite gives it.
Prefs::Entry Prefs::EntryOf(const std::string& key, const Row& row) {
  Entry entry;
  entry.key = key;
  const Column& c = row.value();
  entry.isInt = c.type == SQLITE_INTEGER && FitsInt(c.integer);
  if (entry.isInt) {
    entry.intValue = static_cast<int>(c.integer);
  } else if (c.type == SQLITE_BLOB) {
    entry.stringValue = "<blob of " + std::to_string(c.text.size()) + " bytes>";
  } else {
    entry.stringValue = c.text;
  }
  return entry;
}

std::optional<Prefs::Entry> Prefs::Find(const std::string& key) const {
  std::optional<Entry> found;
  Run("reading", key, [&] {
    const int rc = Refresh();
    if (rc == SQLITE_OK)
      if (const Row* row = RowOf(key)) found = EntryOf(key, *row);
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
  Committed();
  rows_.erase(key);
}

std::vector<Prefs::Entry> Prefs::All() const {
  std::string message;
  for (;;) {
    const int rc = Refresh();
    if (rc == SQLITE_OK) {
      std::vector<Entry> entries;
      entries.reserve(rows_.size());
      for (const auto& [key, row] : rows_) entries.push_back(EntryOf(key, row));
      return entries;
    }
    message = sqlite3_errmsg(db_);
    if (!ContinueInMemory("cannot be read (" + message + ")")) break;
  }
  throw std::runtime_error("listing progress store " + path_ + " failed: " + message);
}

}  // namespace tarmac
