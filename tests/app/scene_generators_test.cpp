// The committed scene content is exactly what its generators make: a hand edit
// of a generated file, or a generator changed without running it, fails here with the file named.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace tarmac {
namespace {

TEST(SceneGeneratorsTest, CommittedOutputMatchesEachGenerator) {
  testing::TempDir dir;
  for (const char* generator : {"scenes/car_models.py", "scenes/coin_item.py", "scenes/home.py", "scenes/house_ads.py", "scenes/kart_race.py",
                                 "scenes/path_probe.py", "levels/make_levels.py"}) {
    SCOPED_TRACE(generator);
    const std::string err = dir.Path("stderr.txt");
    const std::string cmd = "python3 " + std::string(TARMAC_SOURCE_DIR) + "/tools/" + generator + " --check 2>" + err;
    const int raw = std::system(cmd.c_str());
    std::ifstream in(err);
    const std::string said((std::istreambuf_iterator<char>(in)), {});
    ASSERT_TRUE(WIFEXITED(raw)) << said;
    EXPECT_EQ(WEXITSTATUS(raw), 0) << said;
  }
}

}  // namespace
}  // namespace tarmac
