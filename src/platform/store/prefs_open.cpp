// Opening a store: recognise a file that cannot serve as one, so that it is put aside instead of
// stopping the game, then bring the file to the expected settings and table.
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/error_text.h"
#include "platform/store/move_aside.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_schema.h"
#include "platform/store/sqlite_statement.h"
#include "platform/web/browser.h"

namespace tarmac {
namespace {

// Long enough for another process's write of a few keys to finish, short enough that a store
// held locked for good costs the game one short pause before it goes on in memory.
constexpr int kBusyTimeoutMs = 750;

// The file's content rules it out as a store; anything else that fails is not its fault.
struct NotAStore {
  std::string reason;
};

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

bool IsCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

[[noreturn]] void Fail(sqlite3* db, int rc, const std::string& path, const char* step) {
  // SQLite's words can quote what the file holds (a function's name in its schema): escaped, so
  // the error stays one line of text whatever the file.
  std::string message = Quoted(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), 200);
  if (IsCorruption(rc)) throw NotAStore{message};
  throw std::runtime_error("cannot open progress store " + path + " (" + step + "): " + message);
}

void Exec(sqlite3* db, const char* sql, const std::string& path, const char* step) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(db, rc, path, step);
}

// quick_check answers "ok", or lists one problem a line under a heading; the first problem and a
// count say enough in a notice.
std::string Summarise(const std::string& verdict) {
  std::vector<std::string> problems;
  std::size_t start = 0;
  while (start <= verdict.size()) {
    std::size_t end = verdict.find('\n', start);
    if (end == std::string::npos) end = verdict.size();
    std::string line = verdict.substr(start, end - start);
    if (!line.empty() && line.rfind("***", 0) != 0) problems.push_back(line);
    start = end + 1;
  }
  if (problems.empty()) return verdict;
  std::string summary = problems.front();
  if (problems.size() == 2) summary += " and 1 more problem";
  if (problems.size() > 2) summary += " and " + std::to_string(problems.size() - 1) + " more problems";
  return summary;
}

void QuickCheck(sqlite3* db, const std::string& path) {
  int rc = SQLITE_OK;
  StatementPtr statement = Prepare(db, "PRAGMA quick_check", rc);
  if (rc != SQLITE_OK) Fail(db, rc, path, "quick_check");
  StatementUse use(statement.get());
  rc = use.Step();
  if (rc != SQLITE_ROW) Fail(db, rc, path, "quick_check");
  std::string verdict = use.ColumnText(0);
  if (verdict != "ok") throw NotAStore{"quick_check found " + Summarise(verdict)};
}

void CheckShape(sqlite3* db, const std::string& path) {
  int rc = SQLITE_OK;
  std::string mismatch = DescribeShapeMismatch(db, rc);
  if (rc != SQLITE_OK) Fail(db, rc, path, "table shape");
  if (!mismatch.empty()) throw NotAStore{mismatch};
}

// A file of other tables has indexes to repair but no rows of ours.
bool HasPrefsTable(sqlite3* db, const std::string& path) {
  int rc = SQLITE_OK;
  StatementPtr statement = Prepare(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", rc);
  if (rc != SQLITE_OK) Fail(db, rc, path, "repair");
  rc = sqlite3_step(statement.get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(db, rc, path, "repair");
  return rc == SQLITE_ROW;
}

// integrity_check's verdict, "ok" or its problems a line each.
std::string IntegrityVerdict(sqlite3* db, const std::string& path) {
  int rc = SQLITE_OK;
  StatementPtr statement = Prepare(db, "PRAGMA integrity_check", rc);
  if (rc != SQLITE_OK) Fail(db, rc, path, "integrity_check");
  StatementUse use(statement.get());
  std::string verdict;
  while ((rc = use.Step()) == SQLITE_ROW) verdict += (verdict.empty() ? "" : "\n") + use.ColumnText(0);
  if (rc != SQLITE_DONE) Fail(db, rc, path, "integrity_check");
  return verdict;
}

// quick_check has found the pages sound, but it does not hold the indexes against their
// tables: an index that misses keys makes lookups miss them and writes add a second row of the
// key. The table is the truth, so the index is built again from it, keeping the latest row of
// a key written twice; the repair is kept only when the file then passes the full check.
// Answers what was repaired, or "" when nothing had to be.
std::string RepairIndexes(sqlite3* db, const std::string& path) {
  const std::string verdict = IntegrityVerdict(db, path);
  if (verdict == "ok") return {};
  Exec(db, "BEGIN IMMEDIATE", path, "repair");
  int dropped = 0;
  std::string after;
  try {
    if (HasPrefsTable(db, path)) {
      Exec(db, kDropStaleRows, path, "repair");
      dropped = sqlite3_changes(db);
    }
    Exec(db, "REINDEX", path, "repair");
    after = IntegrityVerdict(db, path);
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  if (after != "ok") {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw NotAStore{"integrity_check found " + Summarise(verdict)};
  }
  Exec(db, "COMMIT", path, "repair");
  std::string what = "an index did not match its table (" + Summarise(verdict) + "); rebuilt the indexes from the tables";
  if (dropped > 0) what += " and dropped " + std::to_string(dropped) + " older row" + (dropped == 1 ? "" : "s") + " of keys written twice";
  return what;
}

struct Opened {
  Connection db;
  bool readOnly = false;  // the file can be read but not written
  std::string repaired;   // what the opening repaired, if anything
};

// A file that fails a check is to be moved aside exactly as it was found, so the checks come
// before anything that writes, and closing must not fold the write-ahead log into the file.
Opened Connect(const std::string& path) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Connection db(raw);
  if (rc != SQLITE_OK) Fail(db.get(), rc, path, "open");
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  QuickCheck(db.get(), path);
  CheckShape(db.get(), path);
  if (sqlite3_db_readonly(db.get(), "main") == 1) return {std::move(db), true, {}};
  std::string repaired = RepairIndexes(db.get(), path);

  // In a browser the page copies the file to IndexedDB after each commit. WAL's index lives in
  // shared memory, written through a memory map that the copy does not see, so a reload could
  // read back fewer commits than were made: there the changes go into the file itself.
  Exec(db.get(), browser::InBrowser() ? "PRAGMA journal_mode = DELETE" : "PRAGMA journal_mode = WAL", path,
       "journal mode");
  // In WAL mode a commit survives the process being killed; only a power cut can take the last
  // few, and that is worth the fsync saved on every coin.
  Exec(db.get(), "PRAGMA synchronous = NORMAL", path, "synchronous");
  Exec(db.get(), kCreateTable, path, "create table");
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return {std::move(db), false, std::move(repaired)};
}

bool IsFileBacked(const std::string& path) { return !path.empty() && path != ":memory:"; }

// Only a regular file, a link to one, or nothing at all may be opened: SQLite would create the
// target of a link to nothing, and reading a FIFO would wait for a writer that never comes.
void CheckIsFileOrAbsent(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status entry = fs::symlink_status(path, ec);
  if (entry.type() == fs::file_type::not_found) return;
  if (ec) throw std::runtime_error("cannot look at progress store " + path + ": " + ec.message());
  const fs::file_status target = fs::status(path, ec);
  if (fs::is_symlink(entry) && target.type() == fs::file_type::not_found) {
    throw std::runtime_error("progress store " + path + " is a link to nothing");
  }
  if (fs::is_directory(target)) throw std::runtime_error("progress store " + path + " is a directory");
  if (!fs::is_regular_file(target)) throw std::runtime_error("progress store " + path + " is not a regular file");
}

void CreateParentDirectory(const std::string& path) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (parent.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(parent, ec);
  if (!std::filesystem::is_directory(parent)) {
    throw std::runtime_error("cannot create the directory of progress store " + path + ": " +
                             (ec ? ec.message() : "it is not a directory"));
  }
}

}  // namespace

std::unique_ptr<Prefs> Prefs::Open(const std::string& path, std::function<void(const std::string&)> notice) {
  if (IsFileBacked(path)) {
    CreateParentDirectory(path);
    CheckIsFileOrAbsent(path);
  }
  Opened opened;
  std::string movedTo;
  std::string reason;
  try {
    opened = Connect(path);
  } catch (const NotAStore& bad) {
    reason = OneLine(bad.reason);
    opened.db.reset();  // close before renaming, so no handle of ours follows the old file
    if (!IsFileBacked(path)) throw std::runtime_error("progress store " + path + " is unusable: " + reason);
    movedTo = MoveAside(path);
    try {
      opened = Connect(path);
    } catch (const NotAStore& stillBad) {
      throw std::runtime_error("new progress store " + path + " is unusable: " + stillBad.reason);
    }
  }
  std::unique_ptr<Prefs> prefs(new Prefs(path, opened.db.release(), notice));
  if (!movedTo.empty() && notice) {
    notice(OneLine("Progress store " + path + " could not be read (" + reason + "); moved it to " + movedTo +
                   " and started an empty one."));
  }
  if (!opened.repaired.empty() && notice) notice(OneLine("Progress store " + path + ": " + opened.repaired + "."));
  if (opened.readOnly) {
    // A file that takes no write would fail the first one, perhaps in the middle of a race start.
    if (!prefs->ContinueInMemory("is read-only")) throw std::runtime_error("cannot open a store in memory for " + path);
  } else {
    prefs->PrepareStatements();
  }
  return prefs;
}

}  // namespace tarmac
