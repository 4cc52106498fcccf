// The finish as a player sees it, through `tarmac run` on the first race level: the finish
// panels tell the race's time, the level's best and whether it is a new best; the camera after
// the finish frames the player's car (and the claim spot when a car is on offer); and no button
// the finish offers leaves the level before the race's 500 coins have landed in the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/run_tarmac.h"

namespace tarmac {
namespace {

using nlohmann::json;

const std::string kPanel = "Finish Canvas/Finish Panel";

const json& Fields(const json& dump, const std::string& path, const std::string& type) {
  return testing::ComponentFields(dump, path, type);
}

// Shown on the screen: the object and every one above it active.
bool Shown(const json& dump, const std::string& path) {
  for (std::size_t end = path.find('/'); ; end = path.find('/', end + 1)) {
    const json* o = testing::FindObject(dump, path.substr(0, end));
    if (!o || !(*o)["active"].get<bool>()) return false;
    if (end == std::string::npos) return true;
  }
}

std::string FormatMs(int ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%d:%05.2f", ms / 60000, (ms % 60000) / 1000.0);
  return text;
}

struct Vec {
  double x, y, z;
};
Vec At(const json& dump, const std::string& path) {
  const json& p = testing::FindObject(dump, path)->at("position");
  return {p[0].get<double>(), p[1].get<double>(), p[2].get<double>()};
}
// Degrees between where the object at `eye` looks and the way to `target`, and the distance.
std::pair<double, double> Sight(const json& dump, const std::string& eye, const std::string& target) {
  const json& e = testing::FindObject(dump, eye)->at("euler");
  const double pitch = e[0].get<double>() * M_PI / 180, yaw = e[1].get<double>() * M_PI / 180;
  const Vec f{std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
  const Vec a = At(dump, eye), b = At(dump, target);
  const Vec d{b.x - a.x, b.y - a.y, b.z - a.z};
  const double distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  const double cosine = (f.x * d.x + f.y * d.y + f.z * d.z) / distance;
  return {std::acos(std::clamp(cosine, -1.0, 1.0)) * 180 / M_PI, distance};
}

TEST(FinishPanelsRunTest, TheResultAndTheCarAreOnTheScreenAfterTheFinish) {
  struct Case {
    const char* what;
    std::optional<int> storedBestMs;
    bool newBest;
  };
  const Case cases[] = {{"first finish", std::nullopt, true},
                        {"beats the best", 90000, true},
                        {"slower than the best", 30000, false}};
  // The autopilot finishes level 1 in about 40 s after the card and the count; the coin panel is
  // up 4.5 s after the finish, Collect brings the claim panel 2.7 s later.
  constexpr int kCoinStep = 3000, kCollect = 3010, kClaimStep = 3200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    std::string script = R"([{ "frame": )" + std::to_string(kCollect) +
                         R"(, "click": "Finish Canvas/Finish Panel/Coin Panel/Collect" })";
    if (c.storedBestMs) script += R"(, { "frame": 0, "setPref": { "Best_Time2": )" + std::to_string(*c.storedBestMs) + " } }";
    const std::string dump = dir.Path("dump.jsonl");
    auto r = testing::RunTarmac("run 2 --autopilot --ads none --frames 3201 --input " + dir.Write("s.json", script + "]") +
                                    " --dump " + dump + " --dump-frames " + std::to_string(kCoinStep) + "," +
                                    std::to_string(kClaimStep) + testing::IsolatedRun(dir),
                                dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<int, json> at = testing::ReadDumpByFrame(dump);
    const json& coins = at.at(kCoinStep);
    ASSERT_TRUE(Shown(coins, kPanel + "/Coin Panel")) << "the car did not finish in time";

    const int bestMs = coins["prefs"]["Best_Time2"].get<int>();
    const double raced = Fields(coins, "Finish", "Race_Timer")["elapsed"].get<double>();
    EXPECT_EQ(bestMs, c.newBest ? static_cast<int>(std::lround(raced * 1000)) : *c.storedBestMs);
    for (const char* part : {"/Result/Race Time", "/Result/Best"}) EXPECT_TRUE(Shown(coins, kPanel + part)) << part;
    EXPECT_EQ(Fields(coins, kPanel + "/Result/Race Time", "Text")["text"],
              FormatMs(static_cast<int>(std::lround(raced * 1000))));
    EXPECT_EQ(Fields(coins, kPanel + "/Result/Best", "Text")["text"], "BEST " + FormatMs(bestMs));
    EXPECT_EQ(Shown(coins, kPanel + "/Result/New Best"), c.newBest);

    // The finish camera looks at the car from close by, the car aside from the panels.
    ASSERT_TRUE(Shown(coins, "Finish/Finish Camera"));
    const auto [offCar, carDistance] = Sight(coins, "Finish/Finish Camera", "Car 0");
    EXPECT_LT(offCar, 27.5 * 16 / 9) << "the car is in the picture";
    EXPECT_LT(carDistance, 15);
    // With a car on offer, it frames the claim spot where that car stands.
    const json& claim = at.at(kClaimStep);
    ASSERT_TRUE(Shown(claim, kPanel + "/Claim Panel"));
    const auto [offSpot, spotDistance] = Sight(claim, "Finish/Finish Camera", "Finish/Claim Spot");
    EXPECT_LT(offSpot, 10);
    EXPECT_LT(spotDistance, 15);
  }
}

// Every button the finish shows, pressed the moment it appears, as an impatient player would:
// at the coin step, and at the claim step that Collect brings. None leaves without the coins.
TEST(FinishPanelsRunTest, NoButtonLeavesTheCoinsBehind) {
  // The car touches the finish at frame 10: the coin panel comes at the end of frame 280, and
  // Collect pressed in the next brings the claim panel at the end of 443. A press goes in the
  // frame after its panel came.
  constexpr int kCoinStep = 280, kClaimStep = 443, kFrames = 800;
  const std::string touch = R"({ "frame": 10, "trigger": { "event": "enter", "object": "Finish", "other": "Car 0" } })";
  const std::string collect = R"({ "frame": 281, "click": "Finish Canvas/Finish Panel/Coin Panel/Collect" })";
  auto run = [&](const testing::TempDir& dir, const std::string& actions, const std::string& frames) {
    const std::string dump = dir.Path("dump.jsonl");
    auto r = testing::RunTarmac("run 2 --ads none --frames " + std::to_string(kFrames) + " --input " +
                                    dir.Write("s.json", "[" + touch + actions + "]") + " --dump " + dump +
                                    " --dump-frames " + frames + testing::IsolatedRun(dir),
                                dir);
    EXPECT_EQ(r.status, 0) << r.err;
    return testing::ReadDumpByFrame(dump);
  };
  // The buttons on the screen at each step.
  std::map<int, std::vector<std::string>> offered;
  {
    testing::TempDir dir;
    auto at = run(dir, "," + collect, std::to_string(kCoinStep) + "," + std::to_string(kClaimStep));
    for (int step : {kCoinStep, kClaimStep})
      for (const json& o : at.at(step)["objects"]) {
        const std::string path = o["path"];
        if (path.rfind("Finish Canvas/", 0) != 0 || !Shown(at.at(step), path)) continue;
        for (const json& c : o["components"])
          if (c["type"] == "Button") offered[step].push_back(path);
      }
  }
  ASSERT_FALSE(offered[kCoinStep].empty());
  ASSERT_FALSE(offered[kClaimStep].empty());
  int leaving = 0;
  for (const auto& [step, buttons] : offered)
    for (const std::string& button : buttons) {
      SCOPED_TRACE(button + " at frame " + std::to_string(step));
      testing::TempDir dir;
      const std::string press = R"({ "frame": )" + std::to_string(step + 1) + R"(, "click": ")" + button + R"(" })";
      const auto at = run(dir, (step == kClaimStep ? "," + collect : std::string()) + "," + press, "last");
      ASSERT_EQ(at.size(), 1u);
      const json& last = at.begin()->second;
      for (const json& line : last["log"]) EXPECT_EQ(line.get<std::string>().find("ignored a click"), std::string::npos) << line;
      if (!last["loads"].empty()) {  // a scene move: the next level, the same one again, or home
        ++leaving;
        EXPECT_EQ(last["prefs"].value("Total_Coin", 0), 500) << "left for build index " << last["loads"][0]["index"];
      }
    }
  EXPECT_GE(leaving, 3) << "the claim step's No thanks, Restart and Home lead on";
}

}  // namespace
}  // namespace tarmac
