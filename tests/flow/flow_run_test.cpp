// The scene loop through `tarmac run`: buttons pressed in a race by the input script, seen in the
// dump.
#include <gtest/gtest.h>

#include "support/run_tarmac.h"

namespace tarmac {
namespace {

using nlohmann::json;

TEST(FlowRunTest, RestartShowsThePanelAfterHalfASecondAndReloadsTheLevelAfterOneAndAHalf) {
  testing::TempDir dir;
  // The press comes in frame 1: in frame 0 the level's ad controller starts and clears the flags.
  std::string script = dir.Write("restart.json", R"([ { "frame": 1, "click": "Canvas/Restart" } ])");
  std::string dump = dir.Path("dump.jsonl");
  // No ad ever fills, so the interstitial the move asks for never holds the game.
  auto r = testing::RunTarmac("run 5 --frames 96 --ads none --input " + script + " --dump " + dump +
                                  " --dump-frames 30,31,91,94" + testing::IsolatedRun(dir),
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
  EXPECT_EQ(frames[2]["loads"][0]["frame"], 91) << "1.5 s after the press";
  // Two frames of progress later the level has been loaded again, its panel hidden.
  EXPECT_EQ(frames[3]["loads"][0]["done"], true);
  EXPECT_EQ(frames[3]["scene"]["index"], 5);
  EXPECT_FALSE(panelActive(frames[3]));
}

// A script action given for frame N happens inside frame N, where a click in the window arrives:
// the load it starts reports N.
struct ScriptFrameCase {
  const char* name;
  const char* action;  // the action's own key and value
  long frame;
};
void PrintTo(const ScriptFrameCase& c, std::ostream* os) { *os << c.name; }

class ScriptFrameTest : public ::testing::TestWithParam<ScriptFrameCase> {};

TEST_P(ScriptFrameTest, ALoadStartedByAnActionReportsTheActionsFrame) {
  const ScriptFrameCase& c = GetParam();
  testing::TempDir dir;
  std::string script = dir.Write("press.json", "[ { \"frame\": " + std::to_string(c.frame) + ", " + c.action + " } ]");
  std::string dump = dir.Path("dump.jsonl");
  auto r = testing::RunTarmac("run 5 --ads none --frames " + std::to_string(c.frame + 1) + " --input " + script + " --dump " +
                                  dump + " --dump-frames last" + testing::IsolatedRun(dir),
                              dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto frames = testing::ReadDump(dump);
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(frames[0]["loads"].size(), 1u);
  EXPECT_EQ(frames[0]["loads"][0]["frame"], c.frame);
}

INSTANTIATE_TEST_SUITE_P(Actions, ScriptFrameTest,
                         ::testing::Values(ScriptFrameCase{"ClickAtTheFirstFrame", R"("click": "Canvas/Home")", 0},
                                           ScriptFrameCase{"ClickLater", R"("click": "Canvas/Home")", 7},
                                           ScriptFrameCase{"CallLater", R"("call": "Loader/Load_Levels.Home")", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarmac
