// The whole game through `tarmac run` from a fresh store, as a player goes: home, play, the level
// select, level 2 driven by the autopilot to the finish, the coins collected, car 1 claimed, level
// 3 to the finish and its coins, home, where the garage shows car 1 owned and in use, car 2 bought
// with the coins the two races paid, and the next race spawning car 2. One run with a script of
// clicks; the dumps at the steps between them show the scene and the progress store.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/run_tarmac.h"

namespace tarmac {
namespace {

using nlohmann::json;

// A longer frame than a played one keeps the two races affordable; physics keeps its own step.
constexpr const char* kFrameTime = "0.05";

constexpr const char* kScript = R"([
  { "frame": 2, "click": "Canvas/Select" },
  { "frame": 8, "click": "Canvas/Levels/Level 2" },
  { "frame": 960, "click": "Finish Canvas/Finish Panel/Coin Panel/Collect" },
  { "frame": 1060, "click": "Finish Canvas/Finish Panel/Claim Panel/Claim" },
  { "frame": 2290, "click": "Finish Canvas/Finish Panel/Coin Panel/Collect" },
  { "frame": 2400, "click": "Finish Canvas/Finish Panel/Home" },
  { "frame": 2460, "click": "Canvas/Next" },
  { "frame": 2462, "click": "Canvas/Buy Panel/Buy" },
  { "frame": 2465, "click": "Canvas/Select" },
  { "frame": 2473, "click": "Canvas/Levels/Level 2" } ])";

class WholeGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string script = dir_.Write("player.json", kScript);
    const std::string dump = dir_.Path("dump.jsonl");
    auto r = testing::RunTarmac(std::string("run 0 --autopilot --ads none --dt ") + kFrameTime +
                                    " --frames 2500 --input " + script + " --dump " + dump +
                                    " --dump-frames 1,7,12,959,1059,1110,2289,2399,2455,2461,2463,2470,2499" +
                                    testing::IsolatedRun(dir_),
                                dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    for (json& f : testing::ReadDump(dump)) {
      const int frame = f["frame"].get<int>();
      at_[frame] = std::move(f);
    }
  }
  int Scene(int frame) { return at_.at(frame)["scene"]["index"].get<int>(); }
  json Pref(int frame, const std::string& key) {
    const json& prefs = at_.at(frame)["prefs"];
    return prefs.contains(key) ? prefs[key] : json();
  }
  const json* Object(int frame, const std::string& path) { return testing::FindObject(at_.at(frame), path); }
  json Field(int frame, const std::string& path, const std::string& type, const std::string& name) {
    const json* o = Object(frame, path);
    if (!o) throw std::runtime_error("no " + path + " in frame " + std::to_string(frame));
    for (const json& c : (*o)["components"])
      if (c["type"] == type) return c["fields"][name];
    throw std::runtime_error(path + " has no " + type);
  }
  bool Active(int frame, const std::string& path) {
    const json* o = Object(frame, path);
    return o && (*o)["active"].get<bool>();
  }
  // The player's car: the one object with a VehicleController, by name ("" when none or several).
  std::string CarRaced(int frame) {
    std::string found;
    int count = 0;
    for (const json& o : at_.at(frame)["objects"])
      for (const json& c : o["components"])
        if (c["type"] == "VehicleController") {
          found = o["path"].get<std::string>();
          ++count;
        }
    return count == 1 ? found : "";
  }

  testing::TempDir dir_;
  std::map<int, json> at_;
};

TEST_F(WholeGameTest, HomeToTwoFinishesAClaimAPurchaseAndTheNextRace) {
  ASSERT_EQ(at_.size(), 13u);
  for (const auto& [frame, f] : at_)
    for (const json& line : f["log"])
      EXPECT_NE(line.get<std::string>().rfind("error: ", 0), 0u) << "frame " << frame << ": " << line;

  // A fresh store at home; play leads to the level select and owns the free car.
  EXPECT_EQ(Scene(1), 0);
  EXPECT_TRUE(Pref(1, "Total_Coin").is_null());
  EXPECT_EQ(Scene(7), 1);
  EXPECT_EQ(Pref(7, "PrchasedVehicle0"), 1);

  // Level 2, raced in car 0, finished by the autopilot with a best time.
  EXPECT_EQ(Scene(12), 2);
  EXPECT_EQ(Pref(12, "Level_index_number"), 2);
  EXPECT_EQ(Pref(12, "Current_Level_number"), 2);
  EXPECT_EQ(CarRaced(12), "Car 0");
  EXPECT_TRUE(Active(959, "Finish Canvas/Finish Panel/Coin Panel")) << "level 2 not finished in time";
  EXPECT_TRUE(Pref(959, "Best_Time2").is_number_integer());
  EXPECT_TRUE(Pref(959, "Total_Coin").is_null());
  // The ten coins arrived; then the claim, which makes car 1 owned and current.
  EXPECT_EQ(Pref(1059, "Total_Coin"), 500);
  EXPECT_TRUE(Active(1059, "Finish Canvas/Finish Panel/Claim Panel"));
  EXPECT_EQ(Pref(1110, "Current_Car"), 1);
  EXPECT_EQ(Pref(1110, "PrchasedVehicle1"), 1);

  // Level 3 follows the claim, raced in car 1; its coins bring the balance to 1000.
  EXPECT_EQ(Scene(2289), 3);
  EXPECT_EQ(CarRaced(2289), "Car 1");
  EXPECT_TRUE(Active(2289, "Finish Canvas/Finish Panel/Coin Panel")) << "level 3 not finished in time";
  EXPECT_TRUE(Pref(2289, "Best_Time3").is_number_integer());
  EXPECT_EQ(Pref(2399, "Total_Coin"), 1000);

  // Home: the garage opens on car 1, owned and in use.
  EXPECT_EQ(Scene(2455), 0);
  EXPECT_EQ(Field(2455, "Garage Rig", "Car_Select", "car_index"), 1);
  EXPECT_TRUE(Active(2455, "Turntable/Cars/Car 1"));
  EXPECT_TRUE(Active(2455, "Canvas/Owned"));
  EXPECT_EQ(Field(2455, "Canvas/Owned/Caption", "Text", "text"), "OWNED - IN USE");
  EXPECT_EQ(Field(2455, "Canvas/Coins/Amount", "Text", "text"), "1000");
  // Car 2 is offered for 1000 and bought with exactly that.
  EXPECT_TRUE(Active(2461, "Canvas/Buy Panel"));
  EXPECT_FALSE(Active(2461, "Canvas/Owned"));
  EXPECT_EQ(Field(2461, "Canvas/Buy Panel/Cost", "Text", "text"), "1000");
  EXPECT_EQ(Pref(2463, "Total_Coin"), 0);
  EXPECT_EQ(Pref(2463, "Current_Car"), 2);
  EXPECT_EQ(Pref(2463, "PrchasedVehicle2"), 1);
  EXPECT_TRUE(Active(2463, "Canvas/Owned"));

  // The next race spawns car 2.
  EXPECT_EQ(Scene(2470), 1);
  EXPECT_EQ(Scene(2499), 2);
  EXPECT_EQ(CarRaced(2499), "Car 2");
}

}  // namespace
}  // namespace tarmac
