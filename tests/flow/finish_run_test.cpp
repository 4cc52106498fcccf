// A whole finish through `tarmac run` on the first race level: the car reaches the line, the
// coin panel comes, Collect flies the coins into the counter, the claim panel offers the first
// car not owned, and claiming it loads the next level on its frame.
#include <gtest/gtest.h>

#include <map>

#include "support/run_tarmac.h"

namespace tarmac {
namespace {

using nlohmann::json;

constexpr int kContact = 10;
constexpr int kCollect = 300;
constexpr int kClaim = 480;
constexpr int kFps = 60;

TEST(FinishRunTest, ContactCoinsClaimAndTheNextLevel) {
  testing::TempDir dir;
  // The player has been through the garage once, which owns car 0.
  std::string script = dir.Write("finish.json", R"([
    { "frame": 0, "setPref": { "PrchasedVehicle0": 1 } },
    { "frame": 10, "trigger": { "event": "enter", "object": "Finish", "other": "Car 0" } },
    { "frame": 300, "click": "Finish Canvas/Finish Panel/Coin Panel/Collect" },
    { "frame": 480, "click": "Finish Canvas/Finish Panel/Claim Panel/Claim" } ])");
  std::string frames = "9,10,279,280";
  for (int f = kCollect; f <= kCollect + 130; f += 3) frames += "," + std::to_string(f);
  frames += ",461,462,599,600,636,641";
  std::string dump = dir.Path("dump.jsonl");
  auto r = testing::RunTarmac("run 2 --frames 642 --input " + script + " --dump " + dump + " --dump-frames " + frames +
                                  // No ad covers the timeline here: the ads have their own runs.
                                  " --ads none" +
                                  testing::IsolatedRun(dir),
                              dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<int, json> at = testing::ReadDumpByFrame(dump);
  ASSERT_EQ(at.count(641), 1u);
  auto active = [&](int frame, const std::string& path) {
    const json* o = testing::FindObject(at.at(frame), path);
    if (!o) throw std::runtime_error("no " + path + " in frame " + std::to_string(frame));
    return (*o)["active"].get<bool>();
  };

  EXPECT_TRUE(active(9, "Canvas"));
  EXPECT_FALSE(active(10, "Canvas")) << "the race UI goes at the contact";
  EXPECT_EQ(at[10]["statics"]["AdsController.adcounter"], 1);
  const std::string coinPanel = "Finish Canvas/Finish Panel/Coin Panel";
  EXPECT_FALSE(active(279, coinPanel));
  EXPECT_TRUE(active(280, coinPanel)) << "4.5 s after the contact";

  // 50 coins per arrival, one arrival at a time, ten in all.
  std::vector<int> balances;
  for (auto& [frame, f] : at) {
    if (frame < kCollect || frame > kCollect + 130) continue;
    const int balance = f["prefs"].value("Total_Coin", 0);
    if (balances.empty() || balance != balances.back()) balances.push_back(balance);
    const json* amount = testing::FindObject(f, "Finish Canvas/Finish Panel/Coin Counter/Amount");
    ASSERT_NE(amount, nullptr);
    for (const json& c : (*amount)["components"]) {
      if (c["type"] == "Text") {
        EXPECT_EQ(c["fields"]["text"], std::to_string(balance)) << "frame " << frame;
      }
    }
  }
  std::vector<int> expected;
  for (int coins = 0; coins <= 500; coins += 50) expected.push_back(coins);
  EXPECT_EQ(balances, expected);

  const std::string claimPanel = "Finish Canvas/Finish Panel/Claim Panel";
  EXPECT_FALSE(active(461, claimPanel));
  EXPECT_TRUE(active(462, claimPanel)) << "2.7 s after Collect";
  EXPECT_FALSE(active(599, "Finish Canvas/LoadingPanel"));
  EXPECT_TRUE(active(600, "Finish Canvas/LoadingPanel")) << "2 s after the claim";
  EXPECT_TRUE(at[599]["loads"].empty());
  ASSERT_EQ(at[636]["loads"].size(), 1u);
  EXPECT_EQ(at[636]["loads"][0]["index"], 3);
  EXPECT_EQ(at[636]["loads"][0]["frame"], kClaim + 2 * kFps + 36) << "0.6 s after the panel";
  EXPECT_EQ(at[641]["scene"]["index"], 3);

  // The claim: the first car the player does not own, car 1, when the level offers more than
  // one car; with a single car the claim stays inside the list.
  const json* finish = testing::FindObject(at[462], "Finish");
  ASSERT_NE(finish, nullptr);
  std::size_t offered = 0;
  for (const json& c : (*finish)["components"])
    if (c["type"] == "finishScript") offered = c["fields"]["car_Claim"].size();
  ASSERT_GT(offered, 0u);
  const int claimed = offered > 1 ? 1 : 0;
  EXPECT_EQ(at[641]["prefs"]["Current_Car"], claimed);
  EXPECT_EQ(at[641]["prefs"]["PrchasedVehicle" + std::to_string(claimed)], 1);
  EXPECT_EQ(at[641]["prefs"]["Total_Coin"], 500);
}

}  // namespace
}  // namespace tarmac
