// The scripts a new user runs first, in a copy of the tree whose set-up, compiler driver and game
// only record how they were called: what each script asks the build to make.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace tarmac {
namespace {

namespace fs = std::filesystem;

struct ScriptCase {
  const char* name;
  const char* script;     // under scripts/
  const char* buildLine;  // the build command recorded, after "cmake "
};
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class ScriptTest : public ::testing::TestWithParam<ScriptCase> {
 protected:
  // A tree of the real scripts with stand-ins for what they call.
  void SetUp() override {
    fs::create_directories(dir.Path("tree/scripts"));
    for (const char* name : {"build", "play", "test"}) {
      fs::copy_file(fs::path(TARMAC_SOURCE_DIR) / "scripts" / name, dir.Path(std::string("tree/scripts/") + name));
    }
    Executable("tree/scripts/setup", "exit 0");
    Executable("bin/cmake", "echo \"cmake $*\" >> \"" + dir.Path("calls.txt") + "\"");
    Executable("bin/ctest", "echo \"ctest $*\" >> \"" + dir.Path("calls.txt") + "\"");
    Executable("tree/build/tarmac", "echo \"tarmac $*\" >> \"" + dir.Path("calls.txt") + "\"");
  }
  void Executable(const std::string& name, const std::string& body) {
    dir.Write(name, "#!/usr/bin/env bash\n" + body + "\n");
    fs::permissions(dir.Path(name), fs::perms::owner_all);
  }
  std::string Run(const std::string& script) {
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY TARMAC_JOBS=3 PATH=\"" + dir.Path("bin") + ":$PATH\" " +
                            dir.Path("tree/scripts/" + script) + " >/dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << script;
    std::ifstream in(dir.Path("calls.txt"));
    return {std::istreambuf_iterator<char>(in), {}};
  }
  testing::TempDir dir;
};

TEST_P(ScriptTest, BuildsWhatItNeeds) {
  const ScriptCase& c = GetParam();
  const std::string calls = Run(c.script);
  EXPECT_NE(calls.find(std::string("cmake ") + c.buildLine + "\n"), std::string::npos) << calls;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptTest,
    // Playing needs the game only; the suite needs everything.
    ::testing::Values(ScriptCase{"PlayBuildsOnlyTheGame", "play", "--build --preset release -j 3 --target tarmac"},
                      ScriptCase{"TestBuildsEverything", "test", "--build --preset release -j 3"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarmac
