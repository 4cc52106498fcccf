// The store as the only copy of the progress: what one Prefs or one process committed is there for
// the next, even when the writer never closed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/store/prefs.h"
#include "store_test_support.h"

namespace tarmac {
namespace {

using store_test::Child;
using store_test::Gate;
using store_test::RunInChild;

class PrefsPersistenceTest : public store_test::StoreTest {
 protected:
  void TearDown() override { EXPECT_TRUE(notices.empty()) << notices.front(); }
};

TEST_F(PrefsPersistenceTest, ValuesSurviveClosingAndReopening) {
  {
    auto prefs = Open();
    prefs->SetInt("TotalCoins", 1200);
    prefs->SetString("LastCar", "Pickup");
  }
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("TotalCoins"), 1200);
  EXPECT_EQ(reopened->GetString("LastCar"), "Pickup");
  for (const std::string& name : dir.Names()) EXPECT_EQ(name.find(".corrupt"), std::string::npos) << name;
}

TEST_F(PrefsPersistenceTest, WriteOfAProcessKilledWithTheStoreOpenIsKept) {
  Open()->SetInt("TotalCoins", 100);
  auto child = RunInChild([&] {
    Prefs* leaked = Prefs::Open(StorePath()).release();  // never closed: the process dies holding it
    leaked->SetInt("TotalCoins", 350);
    leaked->SetInt("PrchasedVehicle3", 1);
    return std::string("wrote");
  });
  ASSERT_EQ(child.exitCode, 0);
  ASSERT_EQ(child.output, "wrote");

  auto prefs = Open();
  EXPECT_EQ(prefs->GetInt("TotalCoins"), 350);
  EXPECT_EQ(prefs->GetInt("PrchasedVehicle3"), 1);
}

// The child is started before the parent opens, so it inherits no connection of the parent's.
TEST_F(PrefsPersistenceTest, AnOpenStoreSeesWhatAnotherProcessWrote) {
  Gate parentHasRead;
  Child child([&] {
    parentHasRead.Wait();
    Prefs::Open(StorePath())->SetInt("Level", 4);
    return std::string("wrote");
  });
  auto prefs = Open();
  EXPECT_EQ(prefs->GetInt("Level"), 0);
  parentHasRead.Open();
  auto result = child.Finish();
  ASSERT_EQ(result.output, "wrote");
  EXPECT_EQ(prefs->GetInt("Level"), 4);
}

TEST_F(PrefsPersistenceTest, TwoStoresOnOneFileSeeEachOthersWrites) {
  auto first = Open();
  auto second = Open();
  EXPECT_EQ(second->GetInt("coins"), 0);  // a reader that remembered this would miss the next write
  first->SetInt("coins", 10);
  EXPECT_EQ(second->GetInt("coins"), 10);
  second->SetString("coins", "ten");
  EXPECT_EQ(first->GetString("coins"), "ten");
  EXPECT_EQ(first->GetInt("coins"), 0);
  ASSERT_EQ(notices.size(), 1u) << "the read of the other kind says so";
  notices.clear();
}

// Another process in the middle of a write makes the store wait, not fail.
TEST_F(PrefsPersistenceTest, WriteWaitsForAnotherProcessHoldingTheLock) {
  Open()->SetInt("TotalCoins", 1);
  Gate locked;
  Child child([&] {
    sqlite3* db = nullptr;
    sqlite3_open(StorePath().c_str(), &db);
    if (sqlite3_exec(db, "BEGIN IMMEDIATE; UPDATE prefs SET int_value = 2", nullptr, nullptr, nullptr) != SQLITE_OK) {
      return std::string("could not take the lock: ") + sqlite3_errmsg(db);
    }
    locked.Open();
    usleep(300 * 1000);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return std::string("committed");
  });
  locked.Wait();
  auto prefs = Open();
  EXPECT_NO_THROW(prefs->SetInt("TotalCoins", 3));
  EXPECT_EQ(child.Finish().output, "committed");
  EXPECT_EQ(prefs->GetInt("TotalCoins"), 3);
}

// What a store that goes on in memory must show: the progress the file held, writes that
// read back, and one warning naming the file. "" when all is so, else what was not.
std::string GoesOnInMemory(const std::string& path, const std::function<void(Prefs&)>& write) {
  std::vector<std::string> lines;
  std::unique_ptr<Prefs> prefs;
  try {
    prefs = Prefs::Open(path, [&](const std::string& line) { lines.push_back(line); });
    write(*prefs);
  } catch (const std::exception& e) {
    return std::string("threw: ") + e.what();
  }
  std::string problems;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok) problems += what + "; ";
  };
  expect(prefs->inMemory(), "the store stayed on the file");
  expect(prefs->GetString("LastCar") == "Pickup", "the stored car reads \"" + prefs->GetString("LastCar") + "\"");
  expect(prefs->GetInt("TotalCoins") == 901, "the balance written reads " + std::to_string(prefs->GetInt("TotalCoins")));
  prefs->SetInt("Level", 5);
  expect(prefs->GetInt("Level") == 5, "a later write reads " + std::to_string(prefs->GetInt("Level")));
  expect(lines.size() == 1, std::to_string(lines.size()) + " lines");
  for (const std::string& line : lines) {
    expect(line.rfind("warning: progress store " + path + " ", 0) == 0 && line.find("progress will not be kept") != std::string::npos,
           "the line was: " + line);
  }
  return problems;
}

void WriteBalance(Prefs& prefs) { prefs.SetInt("TotalCoins", 901); }

// The file keeps what it had before the store went on in memory.
void ExpectFileAsBefore(const std::string& path) {
  auto prefs = Prefs::Open(path);
  EXPECT_EQ(prefs->GetInt("TotalCoins"), 900);
  EXPECT_EQ(prefs->GetString("LastCar"), "Pickup");
  EXPECT_EQ(prefs->All().size(), 2u);
}

class StoreThatTakesNoWriteTest : public PrefsPersistenceTest {
 protected:
  void SetUp() override {
    PrefsPersistenceTest::SetUp();
    auto prefs = Open();
    prefs->SetInt("TotalCoins", 900);
    prefs->SetString("LastCar", "Pickup");
  }
};

// The process may not grow any file past a small size, as on a full disk. SQLite's own memory
// index of the log stays below it, so only the big write itself can fail; the game goes on.
TEST_F(StoreThatTakesNoWriteTest, WriteThatCannotBeSavedGoesOnInMemoryAndTheFileLosesNothing) {
  auto child = RunInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 256 * 1024;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("setrlimit failed");
    return GoesOnInMemory(StorePath(), [](Prefs& prefs) {
      prefs.SetString("ReplayGhost", std::string(4 << 20, 'g'));
      if (prefs.GetString("ReplayGhost").size() != 4u << 20) throw std::runtime_error("the big value is not kept in memory");
      WriteBalance(prefs);
    });
  });
  ASSERT_EQ(child.exitCode, 0);
  EXPECT_EQ(child.output, "");
  ExpectFileAsBefore(StorePath());
}

// The file's permissions refuse writing; the folder would let the game write, so nothing else
// gives it away. Permissions do not bind root, so as root the store is opened by a child that
// has become another user.
TEST_F(StoreThatTakesNoWriteTest, ReadOnlyFileGoesOnInMemoryWithItsProgress) {
  namespace fs = std::filesystem;
  fs::permissions(StorePath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir.path(), fs::perms::all);
  auto child = RunInChild([&] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return std::string("cannot become another user");
    return GoesOnInMemory(StorePath(), WriteBalance);
  });
  ASSERT_EQ(child.exitCode, 0);
  EXPECT_EQ(child.output, "");
  ExpectFileAsBefore(StorePath());
}

// Another writer that keeps the lock is waited for a moment, then the store goes on in memory.
TEST_F(StoreThatTakesNoWriteTest, LockHeldByAnotherConnectionOrProcessGoesOnInMemory) {
  {
    SCOPED_TRACE("another connection");
    sqlite3* holder = nullptr;
    sqlite3_open(StorePath().c_str(), &holder);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(holder);
    EXPECT_EQ(GoesOnInMemory(StorePath(), WriteBalance), "");
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    ExpectFileAsBefore(StorePath());
  }
  {
    SCOPED_TRACE("another process");
    Gate locked;
    Gate done;
    Child holder([&] {
      sqlite3* db = nullptr;
      sqlite3_open(StorePath().c_str(), &db);
      if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        locked.Open();
        return std::string("could not take the lock: ") + sqlite3_errmsg(db);
      }
      locked.Open();
      done.Wait();
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return std::string("held");
    });
    locked.Wait();
    EXPECT_EQ(GoesOnInMemory(StorePath(), WriteBalance), "");
    done.Open();
    EXPECT_EQ(holder.Finish().output, "held");
    ExpectFileAsBefore(StorePath());
  }
}

}  // namespace
}  // namespace tarmac
