// The scene loop through `tarmac run`: a restart pressed in a race, seen in the dump.
#include <gtest/gtest.h>

#include "support/run_tarmac.h"

namespace tarmac {
namespace {

using nlohmann::json;

TEST(FlowRunTest, RestartShowsThePanelAfterHalfASecondAndReloadsTheLevelAfterOneAndAHalf) {
  testing::TempDir dir;
  std::string script = dir.Write("restart.json", R"([ { "frame": 0, "click": "Canvas/Restart" } ])");
  std::string dump = dir.Path("dump.jsonl");
  auto r = testing::RunTarmac("run 5 --frames 95 --input " + script + " --dump " + dump +
                                  " --dump-frames 29,30,90,93" + testing::IsolatedRun(dir),
                              dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto frames = testing::ReadDump(dump);
  ASSERT_EQ(frames.size(), 4u);
  auto panelActive = [](const json& f) { return (*testing::FindObject(f, "Canvas/LoadingPanel"))["active"].get<bool>(); };
  EXPECT_FALSE(panelActive(frames[0]));
  EXPECT_TRUE(panelActive(frames[1])) << "0.5 s after the press";
  EXPECT_EQ(frames[1]["statics"]["AdsController.banner_hide"], 0);
  EXPECT_EQ(frames[1]["statics"]["AdsController.adcounter"], 1);
  EXPECT_TRUE(frames[1]["loads"].empty());
  ASSERT_EQ(frames[2]["loads"].size(), 1u);
  EXPECT_EQ(frames[2]["loads"][0]["index"], 5);
  EXPECT_EQ(frames[2]["loads"][0]["frame"], 90) << "1.5 s after the press";
  // Two frames of progress later the level has been loaded again, its panel hidden.
  EXPECT_EQ(frames[3]["loads"][0]["done"], true);
  EXPECT_EQ(frames[3]["scene"]["index"], 5);
  EXPECT_FALSE(panelActive(frames[3]));
}

}  // namespace
}  // namespace tarmac
