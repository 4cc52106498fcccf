// The store as the only copy of the progress: what one Prefs or one process committed is there for
// the next, even when the writer never closed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <stdexcept>
#include <string>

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

// The process may not grow any file past a small size, as on a full disk. SQLite's own memory
// index of the log stays below it, so only the big write itself can fail.
TEST_F(PrefsPersistenceTest, WriteThatCannotBeSavedThrowsNamingTheKeyAndLosesNothingElse) {
  {
    auto prefs = Open();
    prefs->SetInt("TotalCoins", 900);
    prefs->SetString("LastCar", "Pickup");
  }
  auto child = RunInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 256 * 1024;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("setrlimit failed");
    auto prefs = Prefs::Open(StorePath());
    try {
      prefs->SetString("ReplayGhost", std::string(4 << 20, 'g'));
    } catch (const std::runtime_error& e) {
      std::string message = e.what();
      if (message.find("ReplayGhost") == std::string::npos) return "message lacks the key: " + message;
      prefs->SetInt("TotalCoins", 901);  // a small write still goes through after the failed one
      return std::string("threw");
    }
    return std::string("the write did not fail");
  });
  ASSERT_EQ(child.exitCode, 0);
  EXPECT_EQ(child.output, "threw");

  auto prefs = Open();
  EXPECT_EQ(prefs->GetInt("TotalCoins"), 901);
  EXPECT_EQ(prefs->GetString("LastCar"), "Pickup");
  EXPECT_EQ(prefs->GetString("ReplayGhost"), "");
  EXPECT_EQ(prefs->All().size(), 2u);
}

}  // namespace
}  // namespace tarmac
