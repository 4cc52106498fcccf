// Values in and out of one store: kinds, replacement, awkward keys and the full listing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/store/prefs.h"
#include "store_test_support.h"

namespace tarmac {
namespace {

using store_test::QueryNumber;
using store_test::TempDir;

// Each test writes through a store opened on a fresh file and reads back through GetInt,
// GetString, Find or All. Where the store's own answer would not be enough, a separate SQLite
// connection counts rows or edits them behind its back. SetUp opens the shared store and TearDown
// fails the test if opening gave any notice. Tests that need isolation open further stores, in
// their own files or in memory.
class PrefsTest : public store_test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    prefs = Open();
  }
  // The message is only evaluated when the check fails, so front() is not called on an empty list.
  void TearDown() override { EXPECT_TRUE(notices.empty()) << notices.front(); }
  // Destroyed before the base class's directory, so the store is closed by the time its files are
  // removed.
  std::unique_ptr<Prefs> prefs;
};

TEST_F(PrefsTest, AbsentKeysReadAsZeroAndEmpty) {
  EXPECT_EQ(prefs->GetInt("TotalCoins"), 0);
  EXPECT_EQ(prefs->GetString("TotalCoins"), "");
  // The reads above must not have created the key.
  EXPECT_TRUE(prefs->All().empty());
}

TEST_F(PrefsTest, IntsRoundTripOverTheWholeRange) {
  for (int value : {0, 1, -1, 250, INT_MAX, INT_MIN}) {
    prefs->SetInt("coins", value);
    EXPECT_EQ(prefs->GetInt("coins"), value);
  }
}

TEST_F(PrefsTest, StringsRoundTripByteForByte) {
  // The explicit length 9 keeps the zero byte and what follows it; without it the string would end
  // after "zero". The long value is 1 MiB, and the last one is not valid UTF-8.
  const std::vector<std::string> values = {
      "", "Level 3", "  padded  ", "line\nbreak", std::string("zero\0byte", 9), "grüße 🚗", std::string(1 << 20, 'x'),
      std::string("\xff\xfe not utf-8"),
  };
  for (const std::string& value : values) {
    prefs->SetString("note", value);
    EXPECT_EQ(prefs->GetString("note"), value) << "length " << value.size();
  }
}

TEST_F(PrefsTest, WritingAKeyAgainKeepsOnlyTheLastValue) {
  prefs->SetInt("Level", 1);
  prefs->SetInt("Level", 2);
  prefs->SetString("Name", "a");
  prefs->SetString("Name", "b");
  EXPECT_EQ(prefs->GetInt("Level"), 2);
  EXPECT_EQ(prefs->GetString("Name"), "b");
  EXPECT_EQ(prefs->All().size(), 2u);
}

// Each read only answers for its own kind: no conversion between "42" and 42.
TEST_F(PrefsTest, WritingTheOtherKindReplacesTheValue) {
  prefs->SetString("k", "42");
  EXPECT_EQ(prefs->GetInt("k"), 0);
  EXPECT_EQ(prefs->GetString("k"), "42");

  prefs->SetInt("k", 42);
  EXPECT_EQ(prefs->GetString("k"), "");
  EXPECT_EQ(prefs->GetInt("k"), 42);

  prefs->SetString("k", "back");
  EXPECT_EQ(prefs->GetInt("k"), 0);
  EXPECT_EQ(prefs->All(), (std::vector<Prefs::Entry>{{"k", false, 0, "back"}}));
  // Each read of the other kind said so, once after each write.
  ASSERT_EQ(notices.size(), 3u);
  for (const std::string& line : notices) EXPECT_NE(line.find("\"k\""), std::string::npos) << line;
  notices.clear();
}

// Find tells a stored 0 from an absent key and a string from an integer; Delete removes one key
// only, survives a reopen, and removing an absent key is no error.
TEST_F(PrefsTest, FindTellsKindsAndAbsenceAndDeleteRemovesOneKey) {
  prefs->SetInt("zero", 0);
  prefs->SetString("text", "0.8");
  EXPECT_EQ(prefs->Find("zero"), (Prefs::Entry{"zero", true, 0, ""}));
  EXPECT_EQ(prefs->Find("text"), (Prefs::Entry{"text", false, 0, "0.8"}));
  EXPECT_EQ(prefs->Find("absent"), std::nullopt);

  prefs->Delete("zero");
  prefs->Delete("absent");
  EXPECT_EQ(prefs->Find("zero"), std::nullopt);
  // Assigning Open() directly would open the second store before the first was closed.
  prefs = nullptr;
  prefs = Open();
  EXPECT_EQ(prefs->All(), (std::vector<Prefs::Entry>{{"text", false, 0, "0.8"}}));
}

// Collects five revisions: the initial one, one after each of two sets and a delete, and that of a
// second store. All must differ, so a remembered revision cannot be mistaken for a later state or
// for another store.
TEST_F(PrefsTest, TheRevisionChangesWithEveryWriteAndNoTwoStoresShareOne) {
  std::vector<std::uint64_t> seen = {prefs->revision()};
  prefs->GetInt("a");
  EXPECT_EQ(prefs->revision(), seen.back()) << "reading changes nothing";
  prefs->SetInt("a", 1);
  seen.push_back(prefs->revision());
  prefs->SetString("b", "x");
  seen.push_back(prefs->revision());
  prefs->Delete("a");
  seen.push_back(prefs->revision());
  auto other = Prefs::Open(":memory:");
  seen.push_back(other->revision());
  // Sorting puts equal values side by side, where adjacent_find would catch them.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

TEST_F(PrefsTest, KeysThatLookLikeSqlAreStoredAsTheyAre) {
  // Besides quotes and statements, the list has LIKE wildcards, the empty key, and ?1 and :key,
  // which have the form of SQL parameters.
  const std::vector<std::string> keys = {
      "a'b", "x\"; DROP TABLE prefs; --", "'); DELETE FROM prefs; --", "%_", "%", "_", "ключ", "", "?1", ":key", "\\",
  };
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Values start at 1, because 0 is also what an absent key reads as.
    prefs->SetInt(keys[i], static_cast<int>(i) + 1);
    prefs->SetString(keys[i] + "#text", keys[i]);
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(prefs->GetInt(keys[i]), static_cast<int>(i) + 1) << "key [" << keys[i] << "]";
    EXPECT_EQ(prefs->GetString(keys[i] + "#text"), keys[i]) << "key [" << keys[i] << "]";
  }
  EXPECT_EQ(prefs->All().size(), 2 * keys.size());
  // Counts the rows in the file over another connection: 11 keys, each with its #text partner,
  // make 22.
  EXPECT_EQ(QueryNumber(StorePath(), "SELECT count(*) FROM prefs"), static_cast<long long>(2 * keys.size()));
}

// Keys that a prefix match, a LIKE pattern, a case-folding or trimming comparison, or a key cut at
// a zero byte would take for one another.
TEST_F(PrefsTest, SimilarKeysStayDistinct) {
  // As a LIKE pattern, %_ would match each of the other keys in its group. The last group needs
  // the explicit length 3 to keep the zero byte inside the key.
  const std::vector<std::vector<std::string>> groups = {
      {"PrchasedVehicle1", "PrchasedVehicle10", "PrchasedVehicle"},
      {"coins", "Coins", "COINS"},
      {"a", "a ", " a"},
      {"%_", "ab", "a_", "%"},
      {"é", "e\xcc\x81"},  // the same letter, precomposed and combined
      {"a", std::string("a\0b", 3)},
  };
  for (std::size_t g = 0; g < groups.size(); ++g) {
    // Each group gets its own file because "a" occurs in two of them and would upset the count.
    auto store = Open(dir.File("group" + std::to_string(g) + ".db"));
    const auto& keys = groups[g];
    for (std::size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i) + 1);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(store->GetInt(keys[i]), static_cast<int>(i) + 1) << "key [" << keys[i] << "] of group " << g;
    }
    EXPECT_EQ(store->All().size(), keys.size()) << "group " << g;
  }
}

TEST_F(PrefsTest, AllListsEveryKeyOnceInByteOrder) {
  // std::map compares the keys as unsigned bytes, which gives the expected order: the empty key
  // first, Zed before ads, and the Cyrillic key last. Ten writes leave nine entries, since Level
  // is written twice.
  std::map<std::string, Prefs::Entry> expected;
  auto setInt = [&](const std::string& key, int value) {
    prefs->SetInt(key, value);
    expected[key] = {key, true, value, ""};
  };
  auto setString = [&](const std::string& key, const std::string& value) {
    prefs->SetString(key, value);
    expected[key] = {key, false, 0, value};
  };
  setInt("TotalCoins", 1200);
  setString("LastCar", "Pickup");
  setInt("PrchasedVehicle10", 1);
  setInt("PrchasedVehicle1", 1);
  setInt("", 7);
  setString("ключ", "значение");
  setInt("Level", 3);
  setString("Level", "three");  // replaced, listed once with its new kind
  setInt("ads", 0);
  setString("Zed", "");  // an empty string is still a stored value

  std::vector<Prefs::Entry> want;
  for (const auto& [key, entry] : expected) want.push_back(entry);
  EXPECT_EQ(prefs->All(), want);
}

struct StoredValueCase {
  const char* name;
  const char* value;  // an SQL expression put into the key's row by an edit past the store
  bool asText;        // put into text_value, else into int_value
  bool readAsInt;     // read with GetInt, else with GetString
  std::optional<std::string> listed;  // how All() lists it: the text of the value
  const char* said;   // what the one line must quote
};

// The file is the player's; an edit by hand may put in a number the game's int cannot hold or a
// value of another kind. A reader gets its default, and the first read of the key says so in
// one line naming the key and the store; the next read says nothing more, and a write of the
// key puts things right.
TEST_F(PrefsTest, StoredValueAReaderCannotTakeReadsAsTheDefaultWithOneLine) {
  const std::vector<StoredValueCase> cases = {
      {"largest 64-bit integer", "9223372036854775807", false, true, "9223372036854775807", "9223372036854775807"},
      {"smallest 64-bit integer", "-9223372036854775808", false, true, "-9223372036854775808", "-9223372036854775808"},
      {"one past the largest int", "2147483648", false, true, "2147483648", "2147483648"},
      {"one below the smallest int", "-2147483649", false, true, "-2147483649", "-2147483649"},
      {"text read as an integer", "'plenty'", true, true, "plenty", "plenty"},
      {"real number", "1.5", false, true, "1.5", "1.5"},
      {"blob", "x'00ff'", false, true, std::string("<blob of 2 bytes>"), "blob"},
      {"integer read as text", "7", false, false, std::nullopt, "7"},
  };
  for (const StoredValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = Open(dir.File(std::string("case-") + std::to_string(&c - cases.data()) + ".db"));
    store->SetInt("Total_Coin", 1);
    const std::string column = c.asText ? "int_value = NULL, text_value = " : "text_value = NULL, int_value = ";
    ASSERT_EQ(store_test::ExecOnFile(store->path(), "UPDATE prefs SET " + column + c.value + " WHERE key = 'Total_Coin'"), "");

    for (int read = 0; read < 2; ++read) {
      if (c.readAsInt) {
        EXPECT_EQ(store->GetInt("Total_Coin"), 0);
      } else {
        EXPECT_EQ(store->GetString("Total_Coin"), "");
      }
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("\"Total_Coin\""), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find(store->path()), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find(c.said), std::string::npos) << notices[0];
    if (c.listed) {
      ASSERT_EQ(store->All().size(), 1u);
      EXPECT_FALSE(store->All()[0].isInt) << "listed as an int it could not be";
      EXPECT_EQ(store->All()[0].stringValue, *c.listed);
    }

    store->SetInt("Total_Coin", 50);
    EXPECT_EQ(store->GetInt("Total_Coin"), 50);
    EXPECT_EQ(notices.size(), 1u);
    notices.clear();
  }
}

TEST_F(PrefsTest, MemoryStoresAreSeparateAndLeaveNoFile) {
  // SQLite gives each connection to this name a private database, so the second store must not see
  // the first one's coins.
  auto first = Prefs::Open(":memory:");
  auto second = Prefs::Open(":memory:");
  first->SetInt("coins", 5);
  EXPECT_EQ(first->GetInt("coins"), 5);
  EXPECT_EQ(second->GetInt("coins"), 0);
  EXPECT_EQ(first->path(), ":memory:");
  EXPECT_FALSE(std::filesystem::exists(":memory:"));
}

}  // namespace
}  // namespace tarmac
