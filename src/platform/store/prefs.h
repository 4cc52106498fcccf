#pragma once
// The player's progress kept on the device: coins, owned cars, level progress and ad switches, as
// integer or string values under string keys. Every write is committed before it returns, so a
// game that is killed right after a purchase still has it on the next start.
//
// One Prefs is used from one thread at a time; several Prefs, in one process or in several, may
// share a file.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tarmac {

class Prefs {
 public:
  // Opens the store file `path`, creating it and its directory if needed. ":memory:" gives a store
  // that lives only as long as the object.
  //
  // A file that is not a readable store (corrupt, not a database, or a table of another shape) is
  // renamed to "<path>.corrupt-<YYYYMMDD-HHMMSS>" (local time, "-2", "-3"... appended if that name
  // is taken) and an empty store takes its place, so the game goes on and the old bytes are kept
  // for whoever wants to look at them. `notice`, if set, then gets one line saying what was moved
  // where and why.
  //
  // Throws std::runtime_error naming the path when the store cannot be opened at all (directory
  // cannot be created, file not accessible, locked past the busy timeout), and before touching
  // anything when the path is a directory, a link to nothing or anything else but a file.
  static std::unique_ptr<Prefs> Open(const std::string& path,
                                     std::function<void(const std::string&)> notice = {});

  // $XDG_DATA_HOME/tarmac/progress.db, else $HOME/.local/share/tarmac/progress.db; the directory
  // is created. Throws std::runtime_error when there is no home or it cannot be created.
  static std::string DefaultPath();
  // The store file in `dir` (for --data-dir), creating `dir` if missing; throws like DefaultPath.
  static std::string PathInDir(const std::string& dir);

  // 0 when the key is absent or holds a string.
  int GetInt(const std::string& key) const;
  // Replaces whatever the key held. Throws std::runtime_error naming the key if it is not saved.
  void SetInt(const std::string& key, int value);
  // "" when the key is absent or holds an integer.
  std::string GetString(const std::string& key) const;
  void SetString(const std::string& key, const std::string& value);

  struct Entry {
    std::string key;
    bool isInt = false;
    int intValue = 0;          // when isInt
    std::string stringValue;   // when not
    bool operator==(const Entry&) const = default;
  };
  // Every stored key with its value, in byte order of the keys, for the state dump.
  std::vector<Entry> All() const;
  // The key with its value and kind, or nothing when it is absent: for readers that must tell a
  // stored 0 from a missing key, or a string from an integer.
  std::optional<Entry> Find(const std::string& key) const;
  // Removes the key; nothing happens when it is absent. Throws like SetInt when not saved.
  void Delete(const std::string& key);

  const std::string& path() const { return path_; }

  // Changes with every write or removal through any store of this process (never the same
  // number for two states, even of two stores): a reader may keep what it read as long as the
  // revision stays. Writes by another process are not seen here.
  std::uint64_t revision() const { return revision_; }

  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;
  ~Prefs();

 private:
  Prefs(std::string path, sqlite3* db);
  void PrepareStatements();

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* getInt_ = nullptr;
  sqlite3_stmt* getString_ = nullptr;
  sqlite3_stmt* setInt_ = nullptr;
  sqlite3_stmt* setString_ = nullptr;
  sqlite3_stmt* all_ = nullptr;
  sqlite3_stmt* getEntry_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  std::uint64_t revision_;
  void Touch();
  // After each write or removal has been committed.
  void Committed() const;
};

}  // namespace tarmac
