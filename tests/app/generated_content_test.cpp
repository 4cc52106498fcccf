// The committed cars and sounds are what their generators write: running a generator again
// into a fresh folder gives the same files, byte for byte, so nothing was edited by hand and
// nothing was left behind after a change to a generator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tarmac {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Generator {
  const char* name;
  const char* script;  // from the repository's root
  // How the script is told where to write, and which folder (as content/ has it) that is.
  const char* outputOption;
  const char* outputFolder;
  std::vector<const char*> committed;  // the folders it writes, from content/
};

const Generator kGenerators[] = {
    {"Cars", "tools/cars/make_cars.py", "--content", "", {"cars", "meshes/cars"}},
    {"Sounds", "tools/sounds/make_sounds.py", "--out", "sounds", {"sounds"}},
};

class GeneratedContent : public ::testing::TestWithParam<Generator> {};

TEST_P(GeneratedContent, MatchesWhatIsCommitted) {
  if (std::system("python3 -c pass > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 on this machine";
  const Generator& g = GetParam();
  testing::TempDir dir;
  const fs::path content = fs::path(TARMAC_SOURCE_DIR) / "content";
  const std::string out = dir.Path(g.outputFolder);
  const std::string command = "python3 \"" + (fs::path(TARMAC_SOURCE_DIR) / g.script).string() + "\" " + g.outputOption +
                              " \"" + out + "\" > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  int compared = 0;
  for (const std::string folder : g.committed) {
    // Every file the generator wrote is committed unchanged, and every committed one was written.
    for (const auto& e : fs::directory_iterator(fs::path(dir.Path()) / folder)) {
      const fs::path committed = content / folder / e.path().filename();
      ASSERT_TRUE(fs::exists(committed)) << committed << " is not committed";
      EXPECT_TRUE(Slurp(committed) == Slurp(e.path())) << committed << " differs from what " << g.script << " writes";
      ++compared;
    }
    for (const auto& e : fs::directory_iterator(content / folder)) {
      EXPECT_TRUE(fs::exists(fs::path(dir.Path()) / folder / e.path().filename()))
          << e.path() << " is not written by " << g.script;
    }
  }
  EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(Generators, GeneratedContent, ::testing::ValuesIn(kGenerators),
                         [](const ::testing::TestParamInfo<Generator>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarmac
