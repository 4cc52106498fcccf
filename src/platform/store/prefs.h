#pragma once
// The player's progress kept on the device: coins, owned cars, level progress and ad switches, as
// integer or string values under string keys. Every write is committed before it returns, so a
// game that is killed right after a purchase still has it on the next start.
//
// Reads answer from a copy of the table kept in memory, read at the first read and written
// through by every write of this store. A store on a file asks SQLite only whether another
// connection (another store or process) has committed since, from the connection's data version
// (no lookup, no file read), and reads the table again when one has; a store in memory never
// asks, as no one else can write it.
//
// One Prefs is used from one thread at a time; several Prefs, in one process or in several, may
// share a file.
//
// A store never stops the game. When the file cannot be written or read any more (read-only,
// held locked by another process past a short wait, a disk error, damage found while running),
// the store goes on in memory from what it could still read, and says so once: the file is left
// as it was, and the progress of this run is not kept.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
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
  // for whoever wants to look at them. A file whose table is whole but whose key index disagrees
  // with it is repaired in place instead: the index is rebuilt from the table, keeping the latest
  // row of a key written twice.
  //
  // A file that can be read but not written is opened in memory at once, with its progress.
  //
  // `notice`, if set, gets every line the store has to say, one line each: what was moved where
  // and why, what was repaired, a warning naming the path when the store goes on in memory
  // ("warning: progress store P ...; progress will not be kept this time"), and a stored value
  // that a reader cannot take.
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

  // 0 when the key is absent. A stored value that is no int (a string, an integer outside the
  // int's range, anything else an edit put there) also reads 0, and the first such read of the
  // key says so in one line naming the key and the store.
  int GetInt(const std::string& key) const;
  // Replaces whatever the key held. A write that the file does not take moves the store to
  // memory (above) and is made there; it throws std::runtime_error naming the key only when
  // even that fails.
  void SetInt(const std::string& key, int value);
  // "" when the key is absent; a stored value that is no string reads "" as GetInt's do 0.
  std::string GetString(const std::string& key) const;
  void SetString(const std::string& key, const std::string& value);
  // Bytes kept as they are (a recorded run): nothing when the key is absent or holds another
  // kind, which a read of it as an int or a string sees as no value of its kind.
  std::optional<std::vector<std::uint8_t>> GetBlob(const std::string& key) const;
  void SetBlob(const std::string& key, const std::vector<std::uint8_t>& bytes);

  // One value to write in a batch.
  struct Write {
    std::string key;
    enum class Kind { Int, String, Blob } kind = Kind::Int;
    int intValue = 0;
    std::string stringValue;
    std::vector<std::uint8_t> blobValue;
  };
  // Writes every value in one transaction: a reader, this run's or the next one's, sees all of
  // them or none. A store that moves to memory on the way writes them all there.
  void WriteAll(const std::vector<Write>& writes);

  struct Entry {
    std::string key;
    bool isInt = false;
    int intValue = 0;          // when isInt
    std::string stringValue;   // when not
    bool operator==(const Entry&) const = default;
  };
  // Every stored key with its value, in byte order of the keys, for the state dump. A value of
  // neither kind (an integer too big for an int, a real) is listed as its text, so that the
  // listing shows what is there, and a blob as "<blob of N bytes>"; Find answers the same.
  std::vector<Entry> All() const;
  // The key with its value and kind, or nothing when it is absent: for readers that must tell a
  // stored 0 from a missing key, or a string from an integer.
  std::optional<Entry> Find(const std::string& key) const;
  // Removes the key; nothing happens when it is absent. Throws like SetInt when not saved.
  void Delete(const std::string& key);

  const std::string& path() const { return path_; }
  // True once the store has gone on in memory (and always for ":memory:").
  bool inMemory() const { return inMemory_; }

  // Changes with every write or removal through any store of this process (never the same
  // number for two states, even of two stores): a reader may keep what it read as long as the
  // revision stays. Writes by another process are not seen here.
  std::uint64_t revision() const { return revision_; }

  // How many times this store has read its whole table (at the first read, and after another
  // connection committed): reads in between are answered from memory.
  std::uint64_t tableReads() const { return tableReads_; }

  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;
  ~Prefs();

 private:
  using Notice = std::function<void(const std::string&)>;
  Prefs(std::string path, sqlite3* db, Notice notice);
  void PrepareStatements() const;
  void FinalizeStatements() const;
  void Touch() const;
  // After each write or removal has been committed.
  void Committed() const;
  // Runs `attempt` (which answers SQLite's code); on a failure moves to memory and tries once more
  // there. Throws naming `doing` and `key` when it still fails.
  template <class Attempt>
  void Run(const char* doing, const std::string& key, Attempt attempt) const;
  // Leaves the file for a store in memory holding what the file still gives, and warns.
  bool ContinueInMemory(const std::string& why) const;
  // Says once per key that a stored value was not taken.
  void Complain(const std::string& key, const std::string& what, const char* reading) const;
  // One of a row's two value columns, as SQLite gave it.
  struct Column {
    int type = 0;                  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL
    std::int64_t integer = 0;
    double real = 0;
    std::string text;              // SQLite's text of the value (a blob's bytes)
  };
  struct Row {
    Column intValue;
    Column textValue;
    const Column& value() const;  // the column that holds the value
  };
  // Makes the kept copy current; answers SQLite's code.
  int Refresh() const;
  int Reload() const;
  const Row* RowOf(const std::string& key) const;
  int IntAt(const std::string& key, const Row& row) const;
  std::string StringAt(const std::string& key, const Row& row) const;
  static Entry EntryOf(const std::string& key, const Row& row);

  std::string path_;
  Notice notice_;
  // The connection moves to memory from inside a read, so these change under const methods; one
  // thread uses a Prefs at a time.
  mutable sqlite3* db_ = nullptr;
  mutable bool inMemory_ = false;
  mutable sqlite3_stmt* setInt_ = nullptr;
  mutable sqlite3_stmt* setString_ = nullptr;
  mutable sqlite3_stmt* all_ = nullptr;
  mutable sqlite3_stmt* delete_ = nullptr;
  mutable sqlite3_stmt* dataVersion_ = nullptr;
  // The table as this store last read it and wrote it since; `rowsOf_` the data version then.
  mutable std::map<std::string, Row> rows_;
  mutable bool rowsRead_ = false;
  mutable std::int64_t rowsOf_ = 0;
  mutable std::uint64_t tableReads_ = 0;
  mutable std::uint64_t revision_;
  mutable std::unordered_set<std::string> complainedAbout_;
};

}  // namespace tarmac
