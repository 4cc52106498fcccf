// Every file a command writes is checked to its last byte: on a device that fills up the command
// says so in one line and exits 2, and no partial file stands under the name it was to have.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/run_tarmac.h"

namespace tarmac {
namespace {

namespace fs = std::filesystem;
using testing::RunTarmac;

// Files written beyond about 100 KB fail with "File too large", as on a disk that is full;
// the progress store's few KB still fit.
const std::string kSmallDisk = "ulimit -f 200; trap '' XFSZ;";

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(FileWritingTest, AWriteThatFailsIsOneLineAndExitTwoAndLeavesNoFile) {
  const std::string level = std::string(TARMAC_SOURCE_DIR) + "/content/scenes/level_02.json";
  struct Case {
    const char* what;
    std::string args;       // the output goes into the folder "out"
    std::string environment;
    std::string error;      // what the line starts with
  };
  const Case cases[] = {
      {"a screenshot onto a full disk", "run 2 --frames 1 --size 1280x720 --screenshot out/shot.png", kSmallDisk,
       "tarmac: screenshot out/shot.png failed: cannot write out/shot.png: File too large"},
      {"a screenshot onto a full device", "run 2 --frames 1 --size 320x180 --screenshot /dev/full", "",
       "tarmac: screenshot /dev/full failed: cannot write /dev/full: No space left on device"},
      {"a dump onto a full disk", "run 2 --frames 3 --dump out/dump.jsonl --dump-frames all", kSmallDisk,
       "tarmac: cannot write out/dump.jsonl: File too large"},
      {"a dump onto a full device", "run 2 --frames 1 --dump /dev/full", "",
       "tarmac: cannot write /dev/full: No space left on device"},
      {"an OBJ export onto a full disk", "road export " + level + " --object Road --group 1 --out out", kSmallDisk,
       "tarmac: cannot write out/Road Lg#1 result.obj: File too large"},
      {"a glTF export onto a full disk", "road export " + level + " --object Road --group 1 --format gltf --out out",
       kSmallDisk, "tarmac: cannot write out/Road Lg#1 result.gltf: File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    fs::create_directories(dir.Path("out"));
    const std::string run = "cd " + dir.Path() + " && " + c.environment;
    const bool isRun = c.args.rfind("run ", 0) == 0;
    testing::RunResult r = RunTarmac(c.args + (isRun ? testing::IsolatedRun(dir) : ""), dir, run);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err.rfind(c.error, 0), 0u) << r.err;
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_TRUE(fs::is_empty(dir.Path("out"))) << "a partial file was left";
  }
}

}  // namespace
}  // namespace tarmac
