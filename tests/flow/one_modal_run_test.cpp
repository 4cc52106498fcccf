// One thing on the screen at a time, through `tarmac run` on the first level: the pause menu does
// not open over the game-over panel, the finish's panels or a full-screen ad, and a move that
// the game-over panel starts reaches its load.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/run_tarmac.h"

namespace tarmac {
namespace {

using nlohmann::json;

constexpr int kLevel = 2;

bool Paused(const json& frame) {
  const json* menu = testing::FindObject(frame, "Pause Menu");
  EXPECT_NE(menu, nullptr);
  return menu && (*menu)["components"][0]["fields"]["paused"].get<bool>();
}

bool Active(const json& frame, const std::string& path) {
  const json* o = testing::FindObject(frame, path);
  EXPECT_NE(o, nullptr) << path;
  return o && (*o)["activeInHierarchy"].get<bool>();
}

bool AdUp(const json& frame) { return !frame["ads"]["fullScreen"].is_null(); }

// Runs the level with `script` and returns the dumped frames.
std::map<int, json> RunLevel(const std::string& ads, const std::string& script, int frames, const std::string& dumpFrames) {
  testing::TempDir dir;
  const std::string input = dir.Write("script.json", script);
  const std::string dump = dir.Path("dump.jsonl");
  auto r = testing::RunTarmac("run " + std::to_string(kLevel) + " --ads " + ads + " --frames " + std::to_string(frames) +
                                  " --input " + input + " --dump " + dump + " --dump-frames " + dumpFrames +
                                  testing::IsolatedRun(dir),
                              dir);
  EXPECT_EQ(r.status, 0) << r.err;
  return testing::ReadDumpByFrame(dump);
}

// The race-info panel's OK at 90, the car off the course at 100, then the pause asked for at
// 110 and RETRY pressed at 120: the level loads again 1.5 s of game time after the press.
TEST(OneModalRunTest, NoPauseOpensOverGameOverAndRetryReloadsTheLevel) {
  struct Case {
    const char* name;
    const char* ads;
    const char* pause;      // the action at 110 that would pause
    const char* afterRetry;  // more actions after the press
  };
  const Case cases[] = {
      {"Escape", "none", R"("key": "Escape")", ""},
      {"the window losing the focus", "none", R"("focus": false)", ""},
      // RETRY asks for an interstitial: it comes up once loaded (1 s after the one OK brought
      // was closed) and holds the game until it is closed.
      {"Escape, and the interstitial RETRY asks for", "fill", R"("key": "Escape")",
       R"(, { "frame": 200, "ad": "close" })"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string closeFirst = std::string(c.ads) == "fill" ? R"({ "frame": 95, "ad": "close" },)" : "";
    const std::string script = std::string(R"([ { "frame": 90, "click": "Canvas/RaceInfo/Ok" },)") + closeFirst + R"(
      { "frame": 100, "trigger": { "event": "contact", "object": "Game Over", "other": "Car 0" } },
      { "frame": 110, )" + c.pause + R"( },
      { "frame": 120, "click": "Canvas/GameOverPanel/Retry" })" + c.afterRetry + " ]";
    std::map<int, json> at = RunLevel(c.ads, script, 330, "111,329");
    ASSERT_EQ(at.size(), 2u);
    EXPECT_TRUE(Active(at[111], "Canvas/GameOverPanel"));
    EXPECT_FALSE(Paused(at[111])) << "the pause menu stays shut under the game-over panel";
    EXPECT_FALSE(Active(at[111], "Canvas/Pause"));

    const json& last = at[329];
    ASSERT_EQ(last["loads"].size(), 1u) << "RETRY's move reached its load";
    EXPECT_EQ(last["loads"][0]["index"], kLevel);
    EXPECT_EQ(last["loads"][0]["done"], true);
    EXPECT_FALSE(Active(last, "Canvas/GameOverPanel")) << "the level has started again";
    EXPECT_FALSE(Paused(last));
  }
}

TEST(OneModalRunTest, NoPauseOpensOverTheFinishPanels) {
  // The car crosses the finish at 100; the victory panel comes at 3.5 s, the coin panel at 4.5 s.
  std::map<int, json> at = RunLevel("none", R"([ { "frame": 90, "click": "Canvas/RaceInfo/Ok" },
      { "frame": 100, "trigger": { "event": "enter", "object": "Finish", "other": "Car 0" } },
      { "frame": 330, "key": "Escape" }, { "frame": 340, "focus": false } ])",
                               390, "331,341,389");
  ASSERT_EQ(at.size(), 3u);
  for (int f : {331, 341}) {
    EXPECT_TRUE(Active(at[f], "Finish Canvas/Finish Panel/Victory")) << f;
    EXPECT_FALSE(Paused(at[f])) << f;
  }
  EXPECT_GT(at[341]["time"].get<double>(), at[331]["time"].get<double>()) << "the finish's clock runs on";
  EXPECT_TRUE(Active(at[389], "Finish Canvas/Finish Panel/Coin Panel")) << "the finish went on to its coin panel";
}

TEST(OneModalRunTest, EscapeWhileAnInterstitialIsUpClosesTheAdOnly) {
  // OK brings the interstitial at 90.
  {
    SCOPED_TRACE("Escape with the ad up");
    std::map<int, json> at = RunLevel("fill", R"([ { "frame": 90, "click": "Canvas/RaceInfo/Ok" },
        { "frame": 100, "key": "Escape" } ])", 150, "99,100,101,149");
    ASSERT_EQ(at.size(), 4u);
    EXPECT_TRUE(AdUp(at[99]));
    for (int f : {100, 101}) {
      EXPECT_FALSE(AdUp(at[f])) << f << ": Escape closed the ad";
      EXPECT_FALSE(Paused(at[f])) << f << ": and only the ad";
    }
    EXPECT_GT(at[149]["time"].get<double>(), at[101]["time"].get<double>()) << "the race goes on";
  }
  {
    // Whichever of the two reads the frame first comes up, never the one under the other: the
    // pause menu, the ad waiting behind it, or the ad, the pause refused.
    SCOPED_TRACE("Escape in the frame the ad comes up");
    std::map<int, json> at = RunLevel("fill", R"([ { "frame": 90, "click": "Canvas/RaceInfo/Ok" },
        { "frame": 90, "key": "Escape" }, { "frame": 120, "click": "Canvas/Pause/Card/Resume" } ])",
                                      150, "90,119,149");
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NE(AdUp(at[90]), Paused(at[90])) << "one of the two comes up";
    if (Paused(at[90])) {
      EXPECT_TRUE(Paused(at[119]));
      EXPECT_FALSE(AdUp(at[119])) << "no ad over the pause menu";
      EXPECT_EQ(at[119]["statics"]["AdsController.adcounter"], 1) << "the interstitial waits for the game to go on";
      EXPECT_FALSE(Paused(at[149])) << "Resume";
      EXPECT_TRUE(AdUp(at[149])) << "once the game goes on, the ad comes";
    } else {
      EXPECT_TRUE(AdUp(at[119]));
      EXPECT_FALSE(Paused(at[119]));
    }
  }
}

}  // namespace
}  // namespace tarmac
