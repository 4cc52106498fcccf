// Reads answer from the table as the store last read it: a frame that reads the same keys again
// and again reads the table once, a write is in memory and committed to the file when it
// returns, and a write through another connection is seen at the next read.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "platform/store/prefs.h"
#include "store_test_support.h"

namespace tarmac {
namespace {

class PrefsCacheTest : public store_test::StoreTest {
 protected:
  void TearDown() override { EXPECT_TRUE(notices.empty()) << notices.front(); }
};

// What the file holds for `key`, read past the store.
std::string OnFile(const std::string& path, const std::string& key) {
  sqlite3* db = nullptr;
  std::string out = "(unreadable)";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT coalesce(int_value, text_value) FROM prefs WHERE key = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    out = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "(absent)";
    sqlite3_finalize(s);
  }
  sqlite3_close_v2(db);
  return out;
}

TEST_F(PrefsCacheTest, RepeatedReadsReadTheTableOnce) {
  auto prefs = Open();
  prefs->SetInt("CarOnDisplay", 3);
  prefs->SetString("Name", "ace");
  const auto before = prefs->tableReads();
  for (int frame = 0; frame < 100; ++frame) {
    EXPECT_EQ(prefs->GetInt("CarOnDisplay"), 3);
    EXPECT_EQ(prefs->GetString("Name"), "ace");
    EXPECT_EQ(prefs->GetInt("Absent"), 0);
  }
  EXPECT_LE(prefs->tableReads(), before + 1);
  EXPECT_EQ(prefs->All().size(), 2u);
  EXPECT_LE(prefs->tableReads(), before + 1);
}

TEST_F(PrefsCacheTest, AWriteIsReadBackAndCommittedWhenItReturns) {
  auto prefs = Open();
  EXPECT_EQ(prefs->GetInt("TotalCoins"), 0);
  const auto reads = prefs->tableReads();
  prefs->SetInt("TotalCoins", 250);
  EXPECT_EQ(OnFile(StorePath(), "TotalCoins"), "250");
  EXPECT_EQ(prefs->GetInt("TotalCoins"), 250);
  prefs->SetString("TotalCoins", "lots");
  EXPECT_EQ(OnFile(StorePath(), "TotalCoins"), "lots");
  EXPECT_EQ(prefs->GetString("TotalCoins"), "lots");
  ASSERT_TRUE(prefs->Find("TotalCoins"));
  EXPECT_FALSE(prefs->Find("TotalCoins")->isInt);
  prefs->Delete("TotalCoins");
  EXPECT_EQ(OnFile(StorePath(), "TotalCoins"), "(absent)");
  EXPECT_FALSE(prefs->Find("TotalCoins"));
  EXPECT_EQ(prefs->tableReads(), reads) << "its own writes need no new read";
}

TEST_F(PrefsCacheTest, AWriteOfAnotherConnectionIsSeenAtTheNextRead) {
  auto prefs = Open();
  EXPECT_EQ(prefs->GetInt("Level"), 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(StorePath().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "INSERT INTO prefs (key, int_value, text_value) VALUES ('Level', 5, NULL)", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close_v2(other);
  EXPECT_EQ(prefs->GetInt("Level"), 5);
  // A value of neither kind, put there by an edit, still reads as the other readers say.
  ASSERT_EQ(sqlite3_open_v2(StorePath().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "UPDATE prefs SET int_value = 2.5 WHERE key = 'Level'", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close_v2(other);
  EXPECT_EQ(prefs->GetInt("Level"), 0);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("the real number 2.5"), std::string::npos) << notices[0];
  ASSERT_TRUE(prefs->Find("Level"));
  EXPECT_EQ(prefs->Find("Level")->stringValue, "2.5");
  notices.clear();
}

// A store in memory has no one else to hear from: once read, its table is never read again.
TEST(PrefsCacheInMemory, ReadsNeverGoBackToTheTable) {
  auto prefs = Prefs::Open(":memory:");
  prefs->SetInt("a", 1);
  prefs->GetInt("a");
  const auto reads = prefs->tableReads();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(prefs->GetInt("a"), 1);
  prefs->SetInt("a", 2);
  EXPECT_EQ(prefs->GetInt("a"), 2);
  EXPECT_EQ(prefs->tableReads(), reads);
}

}  // namespace
}  // namespace tarmac
