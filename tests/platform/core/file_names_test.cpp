/*
 * Checks that the characters barred from file names include path separators, wildcards and control
 * codes but leave ordinary name characters usable, and that the local date text has digits in it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/clock_text.h"
#include "platform/core/file_names.h"

namespace tarmac {
namespace {

TEST(FileNamesTest, EveryCharacterThatCouldLeaveTheFolderOrBreakANameIsListed) {
  const auto& bad = InvalidFileNameChars();
  for (char c : std::string("/\\:*?\"<>|")) EXPECT_NE(std::find(bad.begin(), bad.end(), c), bad.end()) << c;
  // Codes 0 to 31 count too, tab and newline among them.
  for (int c = 0; c < 32; ++c) EXPECT_NE(std::find(bad.begin(), bad.end(), static_cast<char>(c)), bad.end()) << c;
  for (char c : std::string("aZ09 _-.()[]")) EXPECT_EQ(std::find(bad.begin(), bad.end(), c), bad.end()) << c;
}

TEST(ClockTextTest, LocalDateAndTimeHasDigitsOfTheYear) {
  std::string text = LocalDateTimeText();
  EXPECT_GE(text.size(), 8u);
  EXPECT_NE(text.find_first_of("0123456789"), std::string::npos) << text;
}

}  // namespace
}  // namespace tarmac
