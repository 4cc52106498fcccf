// Blobs in the store and writes that go together: bytes come back as they went in, the other
// readers see no value of their kind, and a batch is kept whole or not at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/store/prefs.h"
#include "store_test_support.h"

namespace tarmac {
namespace {

using store_test::ExecOnFile;
using store_test::QueryNumber;

class PrefsBlobTest : public store_test::StoreTest {};

TEST_F(PrefsBlobTest, BytesComeBackAsTheyWentInAcrossAReopen) {
  std::vector<std::uint8_t> bytes(70000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
  bytes[10] = 0;  // a zero byte is not an end
  {
    auto prefs = Open();
    prefs->SetBlob("Run", bytes);
    prefs->SetBlob("Empty", {});
  }
  auto prefs = Open();
  EXPECT_EQ(prefs->GetBlob("Run"), bytes);
  EXPECT_EQ(prefs->GetBlob("Empty"), std::vector<std::uint8_t>{}) << "an empty blob is still there";
  EXPECT_EQ(prefs->GetBlob("Absent"), std::nullopt);
  // The dump's listing names a blob by its size instead of printing its bytes.
  EXPECT_EQ(prefs->Find("Run")->stringValue, "<blob of 70000 bytes>");
  EXPECT_FALSE(prefs->Find("Run")->isInt);
}

TEST_F(PrefsBlobTest, OtherKindsAndBlobsDoNotReadAsEachOther) {
  auto prefs = Open();
  prefs->SetInt("Number", 5);
  prefs->SetString("Text", "abc");
  prefs->SetBlob("Run", {1, 2, 3});
  EXPECT_EQ(prefs->GetBlob("Number"), std::nullopt);
  EXPECT_EQ(prefs->GetBlob("Text"), std::nullopt) << "a text is not taken for bytes";
  EXPECT_EQ(prefs->GetString("Run"), "");
  EXPECT_EQ(prefs->GetInt("Run"), 0);
  ASSERT_EQ(notices.size(), 1u) << "an unreadable key says so once";
  EXPECT_NE(notices[0].find("a blob of 3 bytes"), std::string::npos) << notices[0];
  prefs->SetInt("Run", 9);
  EXPECT_EQ(prefs->GetBlob("Run"), std::nullopt) << "writing another kind replaces the blob";
}

TEST_F(PrefsBlobTest, ABatchIsKeptWholeOrNotAtAll) {
  { Open()->SetInt("Old", 1); }
  // A write the file refuses halfway through the batch.
  ASSERT_EQ(ExecOnFile(StorePath(),
             "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'Second' BEGIN SELECT RAISE(ABORT, 'no'); END"), "");
  auto prefs = Open();
  std::vector<Prefs::Write> writes(2);
  writes[0] = {"First", Prefs::Write::Kind::Int, 42, {}, {}};
  writes[1] = {"Second", Prefs::Write::Kind::Blob, 0, {}, {9, 9}};
  prefs->WriteAll(writes);
  EXPECT_EQ(QueryNumber(StorePath(), "SELECT count(*) FROM prefs WHERE key = 'First'"), 0)
      << "the write before the refused one is rolled back in the file";
  // The game goes on in memory, with the whole batch.
  EXPECT_TRUE(prefs->inMemory());
  EXPECT_EQ(prefs->GetInt("First"), 42);
  EXPECT_EQ(prefs->GetBlob("Second"), (std::vector<std::uint8_t>{9, 9}));
  EXPECT_EQ(prefs->GetInt("Old"), 1);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("progress will not be kept this time"), std::string::npos) << notices[0];

  // On a sound file both are there after a reopen.
  ASSERT_EQ(ExecOnFile(StorePath(), "DROP TRIGGER refuse"), "");
  notices.clear();
  Open()->WriteAll(writes);
  auto again = Open();
  EXPECT_EQ(again->GetInt("First"), 42);
  EXPECT_EQ(again->GetBlob("Second"), (std::vector<std::uint8_t>{9, 9}));
}

}  // namespace
}  // namespace tarmac
