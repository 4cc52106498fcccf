// The notice of a store moved aside quotes what SQLite read from the file: it stays one line a
// terminal can show, whatever bytes the file's table names hold.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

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

}  // namespace
}  // namespace tarmac
