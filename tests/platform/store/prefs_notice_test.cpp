// The notice of a store moved aside quotes what SQLite read from the file: it stays one line a
// terminal can show, whatever bytes the file's table names hold.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/store/prefs.h"
#include "store_test_support.h"

namespace tarmac {
namespace {

using PrefsNoticeTest = store_test::StoreTest;

TEST_F(PrefsNoticeTest, EscapesControlCharactersAndBytesThatAreNotUtf8FromTheFile) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(StorePath().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (\"k\x1b[2J\xff\nkey\" TEXT, value BLOB)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  Open();
  ASSERT_EQ(notices.size(), 1u);
  const std::string& line = notices[0];
  EXPECT_NE(line.find("k\\x1b[2J\\xff\\nkey"), std::string::npos) << line;
  for (char c : line) {
    EXPECT_NE(c, '\x1b') << line;
    EXPECT_NE(c, '\xff') << line;
    EXPECT_NE(c, '\n') << line;
  }
}

// SQLite's own words can quote the file too: a schema naming a function with bytes that are not
// UTF-8 made the open's error carry them raw (found by the store's fuzz target; the file is kept
// with its seeds).
TEST_F(PrefsNoticeTest, AnErrorQuotingTheFilesSchemaStaysOneLineOfText) {
  std::ifstream in(std::string(TARMAC_SOURCE_DIR) + "/fuzz/corpus/store/unknown_function_in_schema.db", std::ios::binary);
  ASSERT_TRUE(in);
  std::ofstream(StorePath(), std::ios::binary) << in.rdbuf();
  std::vector<std::string> lines;
  try {
    Open();
  } catch (const std::runtime_error& e) {
    lines.push_back(e.what());
  }
  lines.insert(lines.end(), notices.begin(), notices.end());
  ASSERT_FALSE(lines.empty()) << "the file is no store to take as it is";
  for (const std::string& line : lines) {
    for (char c : line) {
      EXPECT_GE(static_cast<unsigned char>(c), 0x20) << line;
      EXPECT_LT(static_cast<unsigned char>(c), 0x80) << line;
    }
  }
}

}  // namespace
}  // namespace tarmac
