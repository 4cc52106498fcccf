// The whole game through `tarmac run` from a fresh store, as a player goes: home, play, the level
// select, level 2 driven by the autopilot to the finish, the coins collected, car 1 claimed, level
// 3 to the finish and its coins, home, where the garage shows car 1 owned and in use, car 2 bought
// with the coins the two races paid, and the next race spawning car 2. One run with a script of
// clicks; the dumps at the steps between them show the scene and the progress store. Each race
// starts with the autopilot pressing OK on the race-info card and the three-second count.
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
  { "frame": 1020, "click": "Finish Canvas/Finish Panel/Coin Panel/Collect" },
  { "frame": 1120, "click": "Finish Canvas/Finish Panel/Claim Panel/Claim" },
  { "frame": 2410, "click": "Finish Canvas/Finish Panel/Coin Panel/Collect" },
  { "frame": 2520, "click": "Finish Canvas/Finish Panel/Claim Panel/Home" },
  { "frame": 2580, "click": "Canvas/Next" },
  { "frame": 2582, "click": "Canvas/Buy Panel/Buy" },
  { "frame": 2585, "click": "Canvas/Select" },
  { "frame": 2593, "click": "Canvas/Levels/Level 2" } ])";

class WholeGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string script = dir_.Write("player.json", kScript);
    const std::string dump = dir_.Path("dump.jsonl");
    auto r = testing::RunTarmac(std::string("run 0 --autopilot --ads none --dt ") + kFrameTime +
                                    " --frames 2620 --input " + script + " --dump " + dump +
                                    " --dump-frames 1,7,12,1019,1119,1170,2409,2519,2575,2581,2583,2590,2619" +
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
  // The player's car: the one object with a VehicleController and the player's tag "Vehicle"
  // (the rivals carry "Rival"), by name ("" when none or several).
  std::string CarRaced(int frame) {
    std::string found;
    int count = 0;
    for (const json& o : at_.at(frame)["objects"])
      for (const json& c : o["components"])
        if (c["type"] == "VehicleController" && o["tag"] == "Vehicle") {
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
  EXPECT_TRUE(Active(1019, "Finish Canvas/Finish Panel/Coin Panel")) << "level 2 not finished in time";
  EXPECT_TRUE(Pref(1019, "Best_Time2").is_number_integer());
  EXPECT_TRUE(Pref(1019, "Total_Coin").is_null());
  // The ten coins arrived; then the claim, which makes car 1 owned and current.
  EXPECT_EQ(Pref(1119, "Total_Coin"), 500);
  EXPECT_TRUE(Active(1119, "Finish Canvas/Finish Panel/Claim Panel"));
  EXPECT_EQ(Pref(1170, "Current_Car"), 1);
  EXPECT_EQ(Pref(1170, "PrchasedVehicle1"), 1);

  // Level 3 follows the claim, raced in car 1; its coins bring the balance to 1000.
  EXPECT_EQ(Scene(2409), 3);
  EXPECT_EQ(CarRaced(2409), "Car 1");
  EXPECT_TRUE(Active(2409, "Finish Canvas/Finish Panel/Coin Panel")) << "level 3 not finished in time";
  EXPECT_TRUE(Pref(2409, "Best_Time3").is_number_integer());
  EXPECT_EQ(Pref(2519, "Total_Coin"), 1000);

  // Home: the garage opens on car 1, owned and in use.
  EXPECT_EQ(Scene(2575), 0);
  EXPECT_EQ(Field(2575, "Garage Rig", "Car_Select", "car_index"), 1);
  EXPECT_TRUE(Active(2575, "Turntable/Cars/Car 1"));
  EXPECT_TRUE(Active(2575, "Canvas/Owned"));
  EXPECT_EQ(Field(2575, "Canvas/Owned/Caption", "Text", "text"), "OWNED - IN USE");
  EXPECT_EQ(Field(2575, "Canvas/Coins/Amount", "Text", "text"), "1000");
  // Car 2 is offered for 1000 and bought with exactly that.
  EXPECT_TRUE(Active(2581, "Canvas/Buy Panel"));
  EXPECT_FALSE(Active(2581, "Canvas/Owned"));
  EXPECT_EQ(Field(2581, "Canvas/Buy Panel/Cost", "Text", "text"), "1000");
  EXPECT_EQ(Pref(2583, "Total_Coin"), 0);
  EXPECT_EQ(Pref(2583, "Current_Car"), 2);
  EXPECT_EQ(Pref(2583, "PrchasedVehicle2"), 1);
  EXPECT_TRUE(Active(2583, "Canvas/Owned"));

  // The next race spawns car 2.
  EXPECT_EQ(Scene(2590), 1);
  EXPECT_EQ(Scene(2619), 2);
  EXPECT_EQ(CarRaced(2619), "Car 2");
}

}  // namespace
}  // namespace tarmac
