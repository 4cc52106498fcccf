#pragma once
// What the store tests share: a fresh directory per test, raw file contents, and running a piece
// of code in a child process.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <memory>
#include <vector>

#include "platform/store/prefs.h"

namespace tarmac::store_test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarmac-prefs-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ChildResult {
  int exitCode = -1;  // -1 when the child did not exit normally
  std::string output;
};

// Runs `body` in a forked child that then leaves with _exit, skipping every destructor and exit
// handler, as a killed game would. What `body` returns comes back from Finish in `output`.
class Child {
 public:
  explicit Child(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      std::string out;
      try {
        out = body();
      } catch (const std::exception& e) {
        out = std::string("unexpected exception: ") + e.what();
      }
      for (std::size_t done = 0; done < out.size();) {
        ssize_t n = write(fds[1], out.data() + done, out.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      _exit(0);
    }
    close(fds[1]);
    output_ = fds[0];
  }
  ~Child() { Finish(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  ChildResult Finish() {
    if (output_ < 0) return result_;
    char buffer[4096];
    for (ssize_t n; (n = read(output_, buffer, sizeof buffer)) > 0;) result_.output.append(buffer, static_cast<std::size_t>(n));
    close(output_);
    output_ = -1;
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status)) result_.exitCode = WEXITSTATUS(status);
    return result_;
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  ChildResult result_;
};

inline ChildResult RunInChild(const std::function<std::string()>& body) { return Child(body).Finish(); }

// Holds a child back until the parent has done its part.
class Gate {
 public:
  Gate() {
    if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
  }
  ~Gate() {
    close(fds_[0]);
    close(fds_[1]);
  }
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;
  void Open() {
    char go = 1;
    [[maybe_unused]] ssize_t n = write(fds_[1], &go, 1);
  }
  void Wait() {
    char go = 0;
    [[maybe_unused]] ssize_t n = read(fds_[0], &go, 1);
  }

 private:
  int fds_[2];
};

// Answers a one-number query on the file with SQLite itself, past the store, or -1 on error.
inline long long QueryNumber(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  long long answer = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
      answer = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return answer;
}

// Runs `sql` on the file with SQLite itself, past the store; "" when it went through, else the error.
inline std::string ExecOnFile(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string error;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) error = sqlite3_errmsg(db);
  char* message = nullptr;
  if (error.empty() && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    error = message ? message : "failed";
  }
  sqlite3_free(message);
  sqlite3_close(db);
  return error;
}

// Answers the first column of a one-text query on the file, or the error.
inline std::string QueryText(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  std::string answer;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(statement, 0);
    answer = text ? reinterpret_cast<const char*>(text) : "";
  } else {
    answer = std::string("error: ") + sqlite3_errmsg(db);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return answer;
}

// Makes the key index of the store at `path` disagree with its table, as a damaged file can
// while every page stays sound, so that quick_check still passes: the index's pages are swapped
// with those of an index over `otherKeys`. Lookups by key then miss the stored keys, writes add
// a second row of a key, and with more other keys than stored rows a listing in key order meets
// rows that are not there. "" when done, else what failed.
inline std::string BreakKeyIndex(const std::string& path, const std::vector<std::string>& otherKeys) {
  std::string sql = "CREATE TABLE shadow (key TEXT PRIMARY KEY NOT NULL);";
  for (const std::string& key : otherKeys) sql += "INSERT INTO shadow VALUES ('" + key + "');";
  std::string error = ExecOnFile(path, sql);
  if (!error.empty()) return error;
  const long long prefsIndex = QueryNumber(path, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_prefs_1'");
  const long long otherIndex = QueryNumber(path, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_shadow_1'");
  if (prefsIndex <= 0 || otherIndex <= 0) return "the store has no key index to break";
  sql = "PRAGMA writable_schema = ON;"
        "UPDATE sqlite_master SET rootpage = " + std::to_string(otherIndex) + " WHERE name = 'sqlite_autoindex_prefs_1';"
        "UPDATE sqlite_master SET rootpage = " + std::to_string(prefsIndex) + " WHERE name = 'sqlite_autoindex_shadow_1';"
        "PRAGMA writable_schema = OFF;";
  // A store already open then reads the schema again, as after any change of it.
  sql += "PRAGMA schema_version = " + std::to_string(QueryNumber(path, "PRAGMA schema_version") + 1) + ";";
  error = ExecOnFile(path, sql);
  if (!error.empty()) return error;
  const std::string verdict = QueryText(path, "PRAGMA quick_check");
  return verdict == "ok" ? "" : "quick_check no longer passes: " + verdict;
}

// A fresh directory and a store opener that records every notice; a healthy store must give none.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir.path().empty()) << "no temporary directory"; }
  std::string StorePath() const { return dir.File("progress.db"); }
  std::unique_ptr<Prefs> Open(const std::string& path) {
    return Prefs::Open(path, [this](const std::string& line) { notices.push_back(line); });
  }
  std::unique_ptr<Prefs> Open() { return Open(StorePath()); }

  TempDir dir;
  std::vector<std::string> notices;
};

}  // namespace tarmac::store_test
