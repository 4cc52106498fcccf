// The ads through `tarmac run` on a race scene: with every load filled, the banner is up while
// the race-info panel is, goes when the player drives, and the panel's OK brings one
// interstitial that holds the game until Escape closes it; with every load failing, the
// retries come on their frames and the race plays on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_tarmac.h"
#include "support/temp_dir.h"

namespace tarmac::testing {
namespace {

using nlohmann::json;

const std::string kRaceScene = std::string(TARMAC_SOURCE_DIR) + "/content/scenes/test_drive.json";

const json* Ad(const json& dump, const std::string& kind, int nth = 0) {
  for (const json& a : dump["ads"]["ads"])
    if (a["kind"] == kind && nth-- == 0) return &a;
  return nullptr;
}

std::vector<long> RequestFrames(const json& dump, const std::string& kind) {
  std::vector<long> frames;
  for (const json& r : dump["ads"]["requests"])
    if (r["kind"] == kind) frames.push_back(r["frame"].get<long>());
  return frames;
}

const json* ByFrame(const std::vector<json>& dumps, long frame) {
  for (const json& d : dumps)
    if (d["frame"] == frame) return &d;
  return nullptr;
}

TEST(AdsRunTest, WithEveryLoadFilledTheBannerFollowsThePanelAndOKBringsOneInterstitial) {
  TempDir dir;
  dir.Write("script.json", R"([
    { "frame": 150, "click": "Canvas/RaceInfo/Ok" },
    { "frame": 170, "click": "Canvas/View" },
    { "frame": 200, "key": "Escape" }
  ])");
  const std::string dump = dir.Path("dump.jsonl");
  RunResult r = RunTarmac("run " + kRaceScene + IsolatedRun(dir) + " --ads fill --frames 212 --input " +
                              dir.Path("script.json") + " --dump " + dump + " --dump-frames 30,90,149,150,160,199,200,201,211",
                          dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<json> dumps = ReadDump(dump);
  ASSERT_EQ(dumps.size(), 9u);

  // Before the panel (it comes at 1 s) the banner is loading and hidden.
  const json& early = *ByFrame(dumps, 30);
  EXPECT_EQ(early["statics"]["AdsController.banner_hide"], 0);
  EXPECT_EQ((*Ad(early, "banner"))["shown"], false);
  EXPECT_EQ(RequestFrames(early, "banner"), std::vector<long>{0});
  EXPECT_EQ(RequestFrames(early, "interstitial"), std::vector<long>{0});
  EXPECT_EQ(RequestFrames(early, "rewardedVideo"), std::vector<long>{0});

  // The panel is up: so is the banner, a smart banner across the top.
  for (long f : {90L, 149L}) {
    const json& up = *ByFrame(dumps, f);
    EXPECT_EQ(up["statics"]["AdsController.banner_hide"], 1) << f;
    const json& banner = *Ad(up, "banner");
    EXPECT_EQ(banner["shown"], true) << f;
    EXPECT_EQ(banner["position"], "Top");
    EXPECT_EQ(banner["rect"], json::array({0, 0, 1280, 50}));
    EXPECT_TRUE(up["ads"]["fullScreen"].is_null());
  }

  // OK: the banner goes and the loaded interstitial comes up in the same frame.
  const json& ok = *ByFrame(dumps, 150);
  EXPECT_EQ(ok["statics"]["AdsController.banner_hide"], 0);
  EXPECT_EQ(ok["statics"]["AdsController.adcounter"], 0);
  EXPECT_EQ((*Ad(ok, "banner"))["shown"], false);
  ASSERT_FALSE(ok["ads"]["fullScreen"].is_null());
  EXPECT_EQ(ok["ads"]["fullScreen"]["kind"], "interstitial");

  // While it is up the game's time stands still.
  const json& held = *ByFrame(dumps, 160);
  const json& lastHeld = *ByFrame(dumps, 199);
  EXPECT_EQ(held["time"], lastHeld["time"]);
  EXPECT_FALSE(lastHeld["ads"]["fullScreen"].is_null());
  // A click meanwhile meets the ad: the camera's view stays where it was.
  auto view = [](const json& d) {
    for (const json& c : (*FindObject(d, "Main Camera"))["components"])
      if (c["type"] == "VehicleCamera") return c["fields"]["Switch"].get<int>();
    return -1;
  };
  EXPECT_EQ(view(lastHeld), 0);
  bool told = false;
  for (const json& line : lastHeld["log"]) told = told || line.get<std::string>().find("met the full-screen ad") != std::string::npos;
  EXPECT_TRUE(told);

  // Escape closes it; the next frame the closed one is destroyed and a fresh one requested.
  EXPECT_TRUE((*ByFrame(dumps, 200))["ads"]["fullScreen"].is_null());
  const json& after = *ByFrame(dumps, 211);
  EXPECT_GT(after["time"].get<double>(), lastHeld["time"].get<double>());
  EXPECT_EQ(RequestFrames(after, "interstitial"), (std::vector<long>{0, 201}));
  const json& shownOne = *Ad(after, "interstitial", 0);
  EXPECT_EQ(shownOne["timesShown"], 1);
  EXPECT_EQ(shownOne["destroyed"], true);
  EXPECT_EQ((*Ad(after, "interstitial", 1))["timesShown"], 0);
  EXPECT_EQ(after["statics"]["AdsController.adcounter"], 0);
}

TEST(AdsRunTest, WithEveryLoadFailingTheRetriesComeOnTheirFramesAndTheRacePlaysOn) {
  TempDir dir;
  dir.Write("script.json", R"([
    { "frame": 100, "click": "Canvas/RaceInfo/Ok" },
    { "frame": 110, "call": "Main Camera/VehicleCamera.CarAccelForward", "args": [1.0] }
  ])");
  const std::string dump = dir.Path("dump.jsonl");
  RunResult r = RunTarmac("run " + kRaceScene + IsolatedRun(dir) + " --ads fail --frames 1900 --input " +
                              dir.Path("script.json") + " --dump " + dump + " --dump-frames 109,1899",
                          dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<json> dumps = ReadDump(dump);
  ASSERT_EQ(dumps.size(), 2u);
  const json& last = dumps[1];
  // Loads fail 1 s (60 frames) after they start; the retries wait 6, 10 and 30 s after that.
  EXPECT_EQ(RequestFrames(last, "banner"), (std::vector<long>{0, 420, 840, 1260, 1680}));
  EXPECT_EQ(RequestFrames(last, "interstitial"), (std::vector<long>{0, 660, 1320}));
  EXPECT_EQ(RequestFrames(last, "rewardedVideo"), (std::vector<long>{0, 1860}));
  for (const json& req : last["ads"]["requests"]) {
    if (req["frame"].get<long>() < 1840) {
      EXPECT_EQ(req["result"], "failed") << req.dump();
    }
  }
  EXPECT_TRUE(last["ads"]["fullScreen"].is_null());
  EXPECT_EQ(last["statics"]["AdsController.adcounter"], 1) << "the wish waits for an interstitial";

  // The race went on: the car drove off from where it stood when the throttle went on.
  auto carZ = [](const json& d) {
    for (const json& o : d["objects"])
      for (const json& c : o["components"])
        if (c["type"] == "VehicleController") return o["position"][2].get<double>();
    return -1e9;
  };
  ASSERT_GT(carZ(dumps[0]), -1e9);
  EXPECT_GT(carZ(last), carZ(dumps[0]) + 20);
  for (const json& line : last["log"]) EXPECT_EQ(line.get<std::string>().rfind("error", 0), std::string::npos) << line;
}

TEST(AdsRunTest, BadAdOptionsAndActionsAreRefusedWithOneLine) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string args;
    const char* says;
  };
  dir.Write("close.json", R"([ { "frame": 0, "ad": "close" } ])");
  dir.Write("bad.json", R"([ { "frame": 0, "ad": "skip" } ])");
  const Case cases[] = {
      {"unknown mode", "--ads sometimes", "--ads"},
      {"negative delay", "--ads-delay -1", "--ads-delay"},
      {"delay not a number", "--ads-delay soon", "--ads-delay"},
      {"no ad to close", "--input " + dir.Path("close.json"), "no full-screen ad"},
      {"unknown ad action", "--input " + dir.Path("bad.json"), "close"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = RunTarmac("run " + kRaceScene + IsolatedRun(dir) + " " + c.args, dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace tarmac::testing

namespace tarmac::testing {
namespace {

TEST(AdsRunTest, TheFinishsDoubleOfferSendsASecondCoinBatchOnlyWhenTheVideoPaysOut) {
  struct Case {
    const char* name;
    const char* adAction;  // what the player does with the video
    int coins;             // the balance once the coins have flown
  };
  for (const Case& c : {Case{"watched to the end", "finish", 500}, Case{"closed early", "close", 0}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The contact at frame 10 asks for an interstitial, which comes up when it has loaded (1 s)
    // and is closed; the coin panel follows 4.5 s of game time after the contact.
    dir.Write("script.json", std::string(R"([
      { "frame": 0, "setPref": { "PrchasedVehicle0": 1 } },
      { "frame": 10, "trigger": { "event": "enter", "object": "Finish", "other": "Car 0" } },
      { "frame": 65, "ad": "close" },
      { "frame": 300, "click": "Finish Canvas/Finish Panel/Coin Panel/Double" },
      { "frame": 310, "ad": ")") + c.adAction + R"(" } ])");
    const std::string dump = dir.Path("dump.jsonl");
    RunResult r = RunTarmac("run 2" + IsolatedRun(dir) + " --frames 480 --input " + dir.Path("script.json") +
                                " --dump " + dump + " --dump-frames 64,299,305,479",
                            dir);
    ASSERT_EQ(r.status, 0) << r.err;
    auto dumps = ReadDump(dump);
    ASSERT_EQ(dumps.size(), 4u);
    EXPECT_EQ(dumps[0]["ads"]["fullScreen"]["kind"], "interstitial") << "the finish's interstitial";
    const std::string offer = "Finish Canvas/Finish Panel/Coin Panel/Double";
    ASSERT_NE(FindObject(dumps[1], offer), nullptr);
    EXPECT_EQ((*FindObject(dumps[1], "Finish Canvas/Finish Panel/Coin Panel"))["activeInHierarchy"], true);
    EXPECT_EQ(dumps[2]["ads"]["fullScreen"]["kind"], "rewardedVideo");
    const json& last = dumps[3];
    EXPECT_EQ(last["prefs"].value("Total_Coin", 0), c.coins);
    EXPECT_EQ((*FindObject(last, offer))["active"], c.coins == 0) << "a paid offer goes away";
  }
}

// The game's own house ads: the first interstitial of a run shows the first poster, the next one
// the second; a house ads file that cannot be read is one error line, and the run goes on with
// the plain ad.
TEST(AdsRunTest, TheGamesHouseAdsTakeTurnsAndABrokenFileIsOneErrorLine) {
  TempDir dir;
  dir.Write("script.json", R"([
    { "frame": 150, "click": "Canvas/RaceInfo/Ok" },
    { "frame": 200, "key": "Escape" },
    { "frame": 300, "click": "Canvas/Home" } ])");
  const std::string dump = dir.Path("dump.jsonl");
  RunResult r = RunTarmac("run 2" + IsolatedRun(dir) + " --frames 330 --input " + dir.Path("script.json") + " --dump " +
                              dump + " --dump-frames 160,329",
                          dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto dumps = ReadDump(dump);
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ((*Ad(dumps[0], "interstitial", 0))["houseAd"], 0);
  ASSERT_FALSE(dumps[1]["ads"]["fullScreen"].is_null()) << "Home brings the second interstitial";
  EXPECT_EQ((*Ad(dumps[1], "interstitial", 1))["houseAd"], 1);
  EXPECT_EQ((*Ad(dumps[1], "banner"))["houseAd"], 0);
  for (const json& line : dumps[0]["log"]) EXPECT_EQ(line.get<std::string>().find("error: "), std::string::npos) << line;

  // A build list of its own, beside a broken house ads file.
  dir.Write("game/build.json", R"({ "scenes": [")" + std::string(TARMAC_SOURCE_DIR) + R"(/content/scenes/level_select.json"] })");
  dir.Write("game/ads/house_ads.json", R"({ "posters": [] })");
  const std::string broken = dir.Path("broken.jsonl");
  r = RunTarmac("run 0 --build " + dir.Path("game/build.json") + " --data-dir " + dir.Path("data") + " --frames 2 --dump " + broken,
                dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<json> brokenDumps = ReadDump(broken);
  ASSERT_EQ(brokenDumps.size(), 1u);
  const json& log = brokenDumps[0]["log"];
  bool told = false;
  for (const json& line : log)
    told = told || line.get<std::string>().find("error: house ads: " + dir.Path("game/ads/house_ads.json")) == 0;
  EXPECT_TRUE(told) << "one error line naming the file: " << log.dump();
}

}  // namespace
}  // namespace tarmac::testing
