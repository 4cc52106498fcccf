// Where the store goes: the XDG data directory, the home directory, or a directory given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/store/prefs.h"
#include "store_test_support.h"

namespace tarmac {
namespace {

namespace fs = std::filesystem;
using store_test::ReadFile;
using store_test::TempDir;
using store_test::WriteFile;

// Copies the value at once, since the pointer from getenv may stop being valid when the
// environment changes. An unset variable gives nullopt and stays distinct from one set to an empty
// string.
std::optional<std::string> GetEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// The 1 tells setenv to overwrite an existing value; nullopt removes the variable, so whatever
// GetEnvironment returned can be put back exactly.
void SetEnvironment(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

// The tests change environment variables, which belong to the whole process, so the fixture
// records them when it is constructed, before any test body runs, and restores them in TearDown
// even after a failed check.
class PrefsPathTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir.path().empty()); }
  void TearDown() override {
    SetEnvironment("XDG_DATA_HOME", savedXdg);
    SetEnvironment("HOME", savedHome);
  }
  TempDir dir;
  std::optional<std::string> savedXdg = GetEnvironment("XDG_DATA_HOME");
  std::optional<std::string> savedHome = GetEnvironment("HOME");
};

struct DefaultCase {
  const char* name;
  std::optional<std::string> xdg;  // relative to the test directory when it starts without '/'
  std::string expected;            // relative to the test directory
};

TEST_F(PrefsPathTest, DefaultPathPrefersAnAbsoluteXdgDataHomeOverHome) {
  const std::vector<DefaultCase> cases = {
      {"absolute XDG_DATA_HOME", "/xdg", "xdg/tarmac/progress.db"},
      {"no XDG_DATA_HOME", std::nullopt, "home/.local/share/tarmac/progress.db"},
      {"empty XDG_DATA_HOME", "", "home/.local/share/tarmac/progress.db"},
      {"relative XDG_DATA_HOME", "xdg", "home/.local/share/tarmac/progress.db"},
  };
  for (const DefaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string> xdg = c.xdg;
    // Only "/xdg" is moved below the test directory and stays absolute. "xdg" is passed on as it
    // is, to show that a relative value is passed over in favour of HOME.
    if (xdg && xdg->starts_with("/")) *xdg = dir.path() + *xdg;
    SetEnvironment("XDG_DATA_HOME", xdg);
    SetEnvironment("HOME", dir.File("home"));

    const std::string path = Prefs::DefaultPath();
    EXPECT_EQ(path, dir.File(c.expected));
    // Nothing here creates "home" or "xdg" beforehand, so DefaultPath has to make the whole chain
    // of directories.
    EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path()));
    EXPECT_FALSE(fs::exists(path)) << "only the directory is made; the store is made by Open";
  }
}

TEST_F(PrefsPathTest, DefaultPathThatCannotBeCreatedThrows) {
  WriteFile(dir.File("home"), "a file where the home directory should be");
  // Without this, an XDG_DATA_HOME from the surrounding environment could be used and HOME never
  // tried.
  SetEnvironment("XDG_DATA_HOME", std::nullopt);
  SetEnvironment("HOME", dir.File("home"));
  EXPECT_THROW(Prefs::DefaultPath(), std::runtime_error);
  EXPECT_EQ(ReadFile(dir.File("home")), "a file where the home directory should be");
}

TEST_F(PrefsPathTest, PathInDirCreatesTheDirectory) {
  const std::string data = dir.File("a/b/data");
  EXPECT_EQ(Prefs::PathInDir(data), data + "/progress.db");
  EXPECT_TRUE(fs::is_directory(data));
  EXPECT_EQ(Prefs::PathInDir(data + "/"), data + "/progress.db");  // existing, and written with a slash
}

TEST_F(PrefsPathTest, OpenCreatesTheMissingDirectoriesOfItsPath) {
  const std::string path = dir.File("new/sub/progress.db");
  Prefs::Open(path)->SetInt("TotalCoins", 1);
  // Reads through a second Open, so the value must come from the store at that path.
  EXPECT_EQ(Prefs::Open(path)->GetInt("TotalCoins"), 1);
}

TEST_F(PrefsPathTest, PathInDirThatCannotBeADirectoryThrowsNamingIt) {
  WriteFile(dir.File("taken"), "kept");
  // Three ways to fail: the path is itself a file, the path runs through a file, and the path is
  // empty.
  for (const std::string& bad : {dir.File("taken"), dir.File("taken/data"), std::string()}) {
    SCOPED_TRACE("[" + bad + "]");
    try {
      Prefs::PathInDir(bad);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(ReadFile(dir.File("taken")), "kept");
}

}  // namespace
}  // namespace tarmac
