// `cmake --install` lays the game out as a package would, and the installed executable finds its
// content there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "app/run_options.h"
#include "support/run_tarmac.h"

namespace tarmac {
namespace {

namespace fs = std::filesystem;

TEST(InstallTest, AnInstalledExecutableFindsTheContentBesideIt) {
  testing::TempDir dir;
  const fs::path prefix = dir.Path("prefix");
  fs::create_directories(prefix / "share/tarmac/content");
  fs::create_directories(prefix / "bin");
  dir.Write("prefix/share/tarmac/content/build.json", R"({ "scenes": [] })");
  // From a working folder without content of its own.
  const fs::path before = fs::current_path();
  fs::current_path(dir.Path());
  app::RunOptions options;
  const std::string found = app::ResolveBuildFile(options, (prefix / "bin/tarmac").string());
  fs::current_path(before);
  EXPECT_EQ(found, (prefix / "share/tarmac/content/build.json").string());
}

TEST(InstallTest, InstallingPutsTheGameAndItsContentUnderThePrefix) {
  testing::TempDir dir;
  const fs::path build = fs::path(TARMAC_BINARY).parent_path();
  const std::string prefix = dir.Path("prefix");
  const std::string command = "cmake --install \"" + build.string() + "\" --prefix \"" + prefix + "\" > /dev/null";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
  for (const char* file : {"bin/tarmac", "share/tarmac/content/build.json", "share/tarmac/content/scenes/level_02.json",
                           "share/doc/tarmac/LICENSE"}) {
    EXPECT_TRUE(fs::exists(fs::path(prefix) / file)) << file;
  }
  // Run from a folder with no content, so the installed layout is what it has to find.
  const std::string installed = prefix + "/bin/tarmac";
  const std::string run = "cd \"" + dir.Path() + "\" && \"" + installed + "\" run 2 --frames 2 --data-dir \"" +
                          dir.Path("data") + "\" 2>\"" + dir.Path("err.txt") + "\"";
  const int ran = std::system(run.c_str());
  EXPECT_TRUE(WIFEXITED(ran) && WEXITSTATUS(ran) == 0) << run;
}

}  // namespace
}  // namespace tarmac
