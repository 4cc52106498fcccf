// A store file that cannot be used is put aside whole and replaced by an empty store; a path that
// cannot hold a store at all is refused with an error, touching nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "flow/game_settings.h"
#include "platform/store/prefs.h"
#include "store_test_support.h"

namespace tarmac {
namespace {

namespace fs = std::filesystem;
using store_test::BreakKeyIndex;
using store_test::ExecOnFile;
using store_test::QueryNumber;
using store_test::ReadFile;
using store_test::RunInChild;
using store_test::TempDir;
using store_test::WriteFile;

// The seed is fixed, so each run builds the same bytes and a case that fails will fail again.
// Masking with 0xff keeps the low eight bits of each 32-bit draw.
std::string RandomBytes(std::size_t size) {
  std::mt19937 random(1234);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

// A store made through Prefs itself and closed, so that the file holds everything.
std::string StoreBytes(const std::string& scratch) {
  {
    auto prefs = Prefs::Open(scratch);
    // 300 values of 200 characters come to 60000 bytes before keys and page overhead. That leaves
    // the file well past the 20480 bytes that the overwritten-pages case needs, and long enough
    // that half of it cuts through real data.
    for (int i = 0; i < 300; ++i) prefs->SetString("Track" + std::to_string(i), std::string(200, 'r'));
  }
  return ReadFile(scratch);
}

// Builds the file with plain SQLite instead of Prefs, so a case can have a schema that Prefs would
// not create. The connection is closed before the file is read back, so the bytes are those of a
// database no one holds open.
std::string DatabaseBytes(const std::string& scratch, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(scratch.c_str(), &db);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return ReadFile(scratch);
}

// The whole name has to match: the fixed prefix, eight digits, a dash, six digits and, if the name
// was taken, a further dash and number. A log that was moved along ends in "-wal" and so is not
// counted as a second store.
bool IsMovedAsideStore(const std::string& name) {
  static const std::regex kPattern(R"(progress\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
  return std::regex_match(name, kPattern);
}

// Gives the local time in the form that a moved-aside name carries. Eight digits, a dash and six
// digits make 15 characters, which with the terminator fit easily in the 32-byte buffer.
std::string LocalStamp(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

class PrefsRecoveryTest : public store_test::StoreTest {
 protected:
  // Returns bare names, so a caller has to pass them through dir.File() before reading. It looks
  // only in the fixture's own directory; the tests that make a TempDir for each case filter that
  // directory's names themselves.
  std::vector<std::string> MovedAside() const {
    std::vector<std::string> names;
    for (const std::string& name : dir.Names()) {
      if (IsMovedAsideStore(name)) names.push_back(name);
    }
    return names;
  }
};

// One kind of bad file. The maker gets a scratch path because some cases must first build a real
// database on disk; those that make their bytes in memory ignore it.
struct UnreadableCase {
  const char* name;
  std::function<std::string(const std::string& scratch)> bytes;
};

// Each case plants its bytes as progress.db in a fresh directory, opens it, and then checks three
// things: the old bytes are under the new name, one notice names both paths, and the new store
// takes a write that a second open still finds.
TEST_F(PrefsRecoveryTest, UnreadableFileIsMovedAsideWholeAndAnEmptyStoreTakesItsPlace) {
  const std::vector<UnreadableCase> cases = {
      {"random bytes", [](const std::string&) { return RandomBytes(8192); }},
      {"text", [](const std::string&) { return std::string("not a database\n"); }},
      {"database header then garbage",
       [](const std::string&) { return std::string("SQLite format 3", 16) + RandomBytes(8176); }},
      {"store cut off halfway",
       [](const std::string& scratch) {
         std::string bytes = StoreBytes(scratch);
         return bytes.substr(0, bytes.size() / 2);
       }},
      {"store with two pages overwritten",
       [](const std::string& scratch) {
         std::string bytes = StoreBytes(scratch);
         // Overwrites offsets 12288 to 20479 with the same number of bytes, so the length and the
         // database header at the start stay as they were. The damage shows only to a check that
         // goes beyond the header.
         bytes.replace(3 * 4096, 2 * 4096, 2 * 4096, '\xab');
         return bytes;
       }},
      {"prefs table of another shape",
       [](const std::string& scratch) {
         return DatabaseBytes(scratch, "CREATE TABLE prefs (name TEXT, value INTEGER); INSERT INTO prefs VALUES ('a', 1)");
       }},
      {"prefs table with an extra column",
       [](const std::string& scratch) {
         // The three expected columns are all there, but an insert that names only those would
         // break the NOT NULL of the fourth, which has no default. Finding the known columns is
         // therefore not enough to accept the table.
         return DatabaseBytes(scratch,
                              "CREATE TABLE prefs (key TEXT PRIMARY KEY, int_value INTEGER, text_value TEXT, "
                              "owner TEXT NOT NULL)");
       }},
      {"prefs is a view",
       [](const std::string& scratch) {
         // The view answers a SELECT with the right column names, yet SQLite refuses writes to a
         // view that has no trigger for them.
         return DatabaseBytes(scratch, "CREATE VIEW prefs AS SELECT 'k' AS key, 1 AS int_value, NULL AS text_value");
       }},
      {"prefs is an index",
       [](const std::string& scratch) {
         // SQLite keeps tables and indexes in one namespace, so while this index exists no table
         // called prefs can be created beside it.
         return DatabaseBytes(scratch, "CREATE TABLE other (x); CREATE INDEX prefs ON other (x)");
       }},
  };
  for (const UnreadableCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    const std::string path = caseDir.File("progress.db");
    // The scratch database shares the directory with the store, but its name does not match the
    // moved-aside pattern, so it does not disturb the count below.
    const std::string original = c.bytes(caseDir.File("scratch.db"));
    WriteFile(path, original);
    notices.clear();

    std::unique_ptr<Prefs> prefs;
    ASSERT_NO_THROW(prefs = Open(path));
    std::vector<std::string> moved;
    for (const std::string& name : caseDir.Names()) {
      if (IsMovedAsideStore(name)) moved.push_back(name);
    }
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadFile(caseDir.File(moved[0])), original);

    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].find('\n'), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find(path), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find(caseDir.File(moved[0])), std::string::npos) << notices[0];

    EXPECT_TRUE(prefs->All().empty());
    prefs->SetInt("TotalCoins", 5);
    // The first store has to be closed before the second open, so that the value read next comes
    // from the file and not from the object that wrote it.
    prefs.reset();
    auto reopened = Open(path);
    EXPECT_EQ(reopened->GetInt("TotalCoins"), 5);
    // The notices were not cleared after the first open, so a count of one means that the reopen
    // added nothing.
    EXPECT_EQ(notices.size(), 1u) << "the new store was taken for unreadable too: " << notices.back();
  }
}

// Two bad starts in the same second must not put the second file over the first.
TEST_F(PrefsRecoveryTest, MovedAsideNameThatIsTakenGetsANumber) {
  // The clock may tick between this reading and the stamp that Open takes, so the names for this
  // second and for the next are both occupied. Whichever of the two Open picks, it finds the name
  // taken.
  std::time_t now = std::time(nullptr);
  const std::string earlier = StorePath() + ".corrupt-" + LocalStamp(now);
  const std::string later = StorePath() + ".corrupt-" + LocalStamp(now + 1);
  WriteFile(earlier, "moved aside before");
  WriteFile(later, "moved aside before, a second later");
  WriteFile(StorePath(), "not a database");

  Open();
  EXPECT_EQ(ReadFile(earlier), "moved aside before");
  EXPECT_EQ(ReadFile(later), "moved aside before, a second later");
  std::vector<std::string> moved = MovedAside();
  // The two planted files and the one just moved. Fewer would mean that one had been written over.
  ASSERT_EQ(moved.size(), 3u);
  int holdingTheBadFile = 0;
  for (const std::string& name : moved) {
    if (ReadFile(dir.File(name)) == "not a database") {
      ++holdingTheBadFile;
      EXPECT_TRUE(name.ends_with("-2")) << name;
    }
  }
  EXPECT_EQ(holdingTheBadFile, 1);
}

// A log left by a killed game belongs to the file it was written for; replayed into the new
// store it would bring back half of the old one.
TEST_F(PrefsRecoveryTest, LogOfTheMovedFileGoesWithIt) {
  Open()->SetInt("Level", 3);
  auto child = RunInChild([&] {
    // release() gives up ownership without closing, so the child exits with the connection open
    // and SQLite does not fold the log into the main file and delete it.
    Prefs::Open(StorePath()).release()->SetInt("TotalCoins", 800);
    return std::string("wrote");
  });
  ASSERT_EQ(child.output, "wrote");
  const std::string log = ReadFile(StorePath() + "-wal");
  ASSERT_FALSE(log.empty()) << "the killed writer left no log";
  // Replaces only the main file; the log stays beside it under the store's name, where SQLite
  // would look for it when opening a new database there.
  WriteFile(StorePath(), "not a database");

  auto prefs = Open();
  std::vector<std::string> moved = MovedAside();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadFile(dir.File(moved[0]) + "-wal"), log);
  EXPECT_TRUE(prefs->All().empty());
  EXPECT_EQ(notices.size(), 1u);
}

// The rows of a key as the table holds them, past the index.
long long RowsOf(const std::string& path, const std::string& key) {
  // NOT INDEXED makes SQLite scan the table. Without it, the lookup by key could be answered from
  // the very index that the tests have broken, and rows would be missed.
  return QueryNumber(path, ("SELECT count(*) FROM prefs NOT INDEXED WHERE key = '" + key + "'").c_str());
}

struct BrokenIndexCase {
  const char* name;
  const char* writtenSince;  // SQL run through the broken index before the store opens, if any
  int balance;               // what "Total_Coin" then holds
};

// The table is whole but its key index disagrees with it, which quick_check does not look at:
// the store is repaired where it is, with one line, keeping every key with its latest value; from
// then on a key has one row, a listing lists each key once and a removal removes.
TEST_F(PrefsRecoveryTest, KeyIndexThatDisagreesWithTheTableIsRebuiltKeepingEveryKey) {
  const std::vector<BrokenIndexCase> cases = {
      {"index over other keys", nullptr, 700},
      // An earlier run's write went through the broken index and added a second row of the key.
      {"and a write made through it since",
       "INSERT INTO prefs (key, int_value, text_value) VALUES ('Total_Coin', 900, NULL)"
       " ON CONFLICT (key) DO UPDATE SET int_value = excluded.int_value, text_value = NULL",
       900},
  };
  const std::vector<std::string> otherKeys = {"Aaa", "Bbb", "Ccc", "Ddd", "Eee", "Fff", "Ggg", "Hhh"};
  for (const BrokenIndexCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    const std::string path = caseDir.File("progress.db");
    {
      auto prefs = Prefs::Open(path);
      prefs->SetInt("Total_Coin", 700);
      prefs->SetInt("Current_Car", 2);
      prefs->SetInt("PrchasedVehicle2", 1);
      prefs->SetInt("Music_Volume", 40);
      prefs->SetString("Controls", "Buttons");
    }
    ASSERT_EQ(BreakKeyIndex(path, otherKeys), "");
    if (c.writtenSince) {
      // The upsert looks for a conflict in the broken index, finds none and inserts instead of
      // updating. The table then holds Total_Coin twice, with 700 and with 900, and the repair has
      // to keep 900.
      ASSERT_EQ(ExecOnFile(path, c.writtenSince), "");
      ASSERT_EQ(RowsOf(path, "Total_Coin"), 2) << "the broken index should have let a second row in";
    }
    notices.clear();

    auto prefs = Open(path);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(path), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find("index"), std::string::npos) << notices[0];
    EXPECT_EQ(notices[0].find('\n'), std::string::npos) << notices[0];
    const std::vector<Prefs::Entry> all = {{"Controls", false, 0, "Buttons"},
                                           {"Current_Car", true, 2, ""},
                                           {"Music_Volume", true, 40, ""},
                                           {"PrchasedVehicle2", true, 1, ""},
                                           {"Total_Coin", true, c.balance, ""}};
    // Comparing the full list checks the order by key, the kind of each value and that Total_Coin
    // appears once, with 700 or 900 depending on the case.
    EXPECT_EQ(prefs->All(), all);
    EXPECT_EQ(prefs->GetInt("Current_Car"), 2);
    EXPECT_EQ(prefs->GetString("Controls"), "Buttons");

    // With the index rebuilt, the upsert finds the existing row again, so the count past the index
    // stays at one.
    prefs->SetInt("Total_Coin", 950);
    EXPECT_EQ(prefs->GetInt("Total_Coin"), 950);
    EXPECT_EQ(RowsOf(path, "Total_Coin"), 1);
    // The reset removes the coins, the current car and the bought vehicle but leaves the two
    // settings. A key that still had a second row could show up again in this listing.
    ResetProgress(*prefs);
    EXPECT_EQ(prefs->All(), (std::vector<Prefs::Entry>{{"Controls", false, 0, "Buttons"}, {"Music_Volume", true, 40, ""}}));
    for (const std::string& name : caseDir.Names()) EXPECT_FALSE(IsMovedAsideStore(name)) << name;

    prefs.reset();
    auto reopened = Open(path);
    EXPECT_EQ(notices.size(), 1u) << "repaired for good, yet: " << notices.back();
    EXPECT_EQ(reopened->All().size(), 2u);
  }
}

// The same damage while the store is open: the listing meets rows that are not there. The store
// goes on in memory with the rows its table holds, and says so once.
TEST_F(PrefsRecoveryTest, KeyIndexBrokenWhileTheStoreIsOpenLeavesItInMemoryWithEveryKey) {
  auto prefs = Open();
  prefs->SetInt("Total_Coin", 700);
  prefs->SetInt("Current_Car", 2);
  prefs->SetString("Controls", "Buttons");
  // The damage is done through the file while prefs stays open, so the check made on opening has
  // already passed and the next listing is the first to meet it.
  ASSERT_EQ(BreakKeyIndex(StorePath(), {"Aaa", "Bbb", "Ccc", "Ddd", "Eee", "Fff", "Ggg", "Hhh"}), "");

  const std::vector<Prefs::Entry> all = {
      {"Controls", false, 0, "Buttons"}, {"Current_Car", true, 2, ""}, {"Total_Coin", true, 700, ""}};
  std::vector<Prefs::Entry> listed;
  ASSERT_NO_THROW(listed = prefs->All());
  EXPECT_EQ(listed, all);
  EXPECT_TRUE(prefs->inMemory());
  ASSERT_EQ(notices.size(), 1u);
  // rfind with position 0 can match only at the start, so this tests that the notice begins with
  // these words.
  EXPECT_EQ(notices[0].rfind("warning: progress store " + StorePath() + " cannot be read", 0), 0u) << notices[0];
  prefs->SetInt("Total_Coin", 750);
  EXPECT_EQ(prefs->GetInt("Total_Coin"), 750);
  ResetProgress(*prefs);
  EXPECT_EQ(prefs->All(), (std::vector<Prefs::Entry>{{"Controls", false, 0, "Buttons"}}));
  EXPECT_EQ(notices.size(), 1u);
  // The write of 750 and the reset went to memory only. The file still has its single row, where
  // an upsert through the broken index would have added a second.
  EXPECT_EQ(RowsOf(StorePath(), "Total_Coin"), 1) << "the file took a write through the broken index";
}

// When keptQuery is null there was nothing in the file to preserve, and the last check is skipped.
struct UsableCase {
  const char* name;
  std::function<std::string(const std::string& scratch)> bytes;
  const char* keptQuery;  // what must still answer `kept` afterwards, if anything
  long long kept;
};

TEST_F(PrefsRecoveryTest, UsableFilesAreNotMovedAside) {
  const std::vector<UsableCase> cases = {
      {"empty file", [](const std::string&) { return std::string(); }, nullptr, 0},
      {"database of other tables",
       [](const std::string& scratch) {
         return DatabaseBytes(scratch, "CREATE TABLE scores (x); INSERT INTO scores VALUES (1), (2)");
       },
       "SELECT count(*) FROM scores", 2},
  };
  for (const UsableCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    const std::string path = caseDir.File("progress.db");
    WriteFile(path, c.bytes(caseDir.File("scratch.db")));
    notices.clear();

    auto prefs = Open(path);
    prefs->SetInt("TotalCoins", 5);
    EXPECT_EQ(prefs->GetInt("TotalCoins"), 5);
    EXPECT_TRUE(notices.empty()) << notices.front();
    for (const std::string& name : caseDir.Names()) EXPECT_FALSE(IsMovedAsideStore(name)) << name;
    if (c.keptQuery) {
      // The store puts its own table next to the ones already there, so both rows of scores must
      // still be counted after a write to prefs.
      EXPECT_EQ(QueryNumber(path, c.keptQuery), c.kept);
    }
  }
}

struct UnusablePathCase {
  const char* name;
  std::function<std::string(const TempDir&)> prepare;  // returns the path to open
};

TEST_F(PrefsRecoveryTest, PathThatCannotHoldAStoreThrowsNamingItAndTouchesNothing) {
  const std::vector<UnusablePathCase> cases = {
      {"path is a directory",
       [](const TempDir& d) {
         fs::create_directory(d.File("progress.db"));
         WriteFile(d.File("progress.db/keep"), "kept");
         return d.File("progress.db");
       }},
      {"directory in the way is a file",
       [](const TempDir& d) {
         WriteFile(d.File("blocker"), "kept");
         return d.File("blocker/progress.db");
       }},
      {"directory in the way is a file further up",
       [](const TempDir& d) {
         WriteFile(d.File("blocker"), "kept");
         // Two more directories would have to be made below a regular file, so the failure comes
         // while creating the path, before there is any store file to open.
         return d.File("blocker/data/tarmac/progress.db");
       }},
      // SQLite would create the link's target.
      {"path is a link to nothing",
       [](const TempDir& d) {
         WriteFile(d.File("blocker"), "kept");
         fs::create_symlink(d.File("gone.db"), d.File("progress.db"));
         return d.File("progress.db");
       }},
      // Reading it would wait for ever.
      {"path is a FIFO",
       [](const TempDir& d) {
         WriteFile(d.File("blocker"), "kept");
         mkfifo(d.File("progress.db").c_str(), 0600);
         return d.File("progress.db");
       }},
  };
  for (const UnusablePathCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    const std::string path = c.prepare(caseDir);
    const std::vector<std::string> before = caseDir.Names();
    try {
      Open(path);
      ADD_FAILURE() << "opened " << path;
    } catch (const std::runtime_error& e) {
      // The path in the message must be the one asked for, even when the obstacle is a directory
      // further up. An exception of another type is not caught here and fails the test.
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    // An unchanged listing shows that nothing was created or renamed, such as the link's target
    // gone.db or a moved-aside copy.
    EXPECT_EQ(caseDir.Names(), before);
    EXPECT_EQ(ReadFile(caseDir.File(fs::exists(caseDir.File("blocker")) ? "blocker" : "progress.db/keep")), "kept");
    EXPECT_TRUE(notices.empty());
  }
}

}  // namespace
}  // namespace tarmac
