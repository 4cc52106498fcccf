// The garage as it ships, through `tarmac run`: the claimed car on display, a step to the next
// car with its price, a purchase with exactly enough coins, the keyboard reaching the race button,
// and the race button loading the screen after the garage on its frame.
#include <gtest/gtest.h>

#include <map>

#include "support/run_tarmac.h"

namespace tarmac {
namespace {

using nlohmann::json;

TEST(GarageRunTest, ShowBrowseBuyAndLeaveForTheRace) {
  testing::TempDir dir;
  // Car 1 was claimed at a finish; car 2 costs 1000.
  std::string script = dir.Write("garage.json", R"([
    { "frame": 0, "setPref": { "Total_Coin": 1000, "Current_Car": 1, "PrchasedVehicle1": 1 } },
    { "frame": 5, "click": "Canvas/Next" },
    { "frame": 8, "click": "Canvas/Buy Panel/Buy" },
    { "frame": 10, "key": "Return" },
    { "frame": 11, "key": "Left" },
    { "frame": 12, "key": "Down" },
    { "frame": 13, "key": "Return" } ])");
  std::string dump = dir.Path("dump.jsonl");
  auto r = testing::RunTarmac("run 0 --frames 17 --input " + script + " --dump " + dump +
                                  " --dump-frames 4,5,8,10,11,13,16" + testing::IsolatedRun(dir),
                              dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<int, json> at = testing::ReadDumpByFrame(dump);
  ASSERT_EQ(at.size(), 7u);
  auto object = [&](int frame, const std::string& path) -> const json& {
    const json* o = testing::FindObject(at.at(frame), path);
    if (!o) throw std::runtime_error("no " + path + " in frame " + std::to_string(frame));
    return *o;
  };
  auto field = [&](int frame, const std::string& path, const std::string& type, const std::string& name) {
    for (const json& c : object(frame, path)["components"])
      if (c["type"] == type) return c["fields"][name];
    throw std::runtime_error(path + " has no " + type);
  };

  EXPECT_TRUE(object(4, "Turntable/Cars/Car 1")["active"].get<bool>()) << "the current car is on display";
  EXPECT_FALSE(object(4, "Turntable/Cars/Car 0")["active"].get<bool>());
  EXPECT_FALSE(object(4, "Canvas/Buy Panel")["active"].get<bool>());
  EXPECT_EQ(field(4, "Canvas/Coins/Amount", "Text", "text"), "1000");

  EXPECT_TRUE(object(5, "Turntable/Cars/Car 2")["active"].get<bool>());
  EXPECT_FALSE(object(5, "Turntable/Cars/Car 1")["active"].get<bool>());
  EXPECT_TRUE(object(5, "Canvas/Buy Panel")["active"].get<bool>());
  EXPECT_EQ(field(5, "Canvas/Buy Panel/Cost", "Text", "text"), "1000");

  EXPECT_FALSE(object(8, "Canvas/Buy Panel")["active"].get<bool>()) << "exactly enough buys the car";
  EXPECT_EQ(at[8]["prefs"]["Total_Coin"], 0);
  EXPECT_EQ(at[8]["prefs"]["Current_Car"], 2);
  EXPECT_EQ(at[8]["prefs"]["PrchasedVehicle2"], 1);

  // Enter put the focus on the button nearest the centre, the race button; Left went to the
  // previous-car button, Down came back to it, and Enter pressed it.
  EXPECT_EQ(field(10, "Canvas/Select", "Button", "focused"), true);
  EXPECT_EQ(field(11, "Canvas/Previous", "Button", "focused"), true);
  EXPECT_EQ(field(11, "Canvas/Select", "Button", "focused"), false);
  EXPECT_TRUE(object(11, "Turntable/Cars/Car 2")["active"].get<bool>()) << "a focus move presses nothing";
  ASSERT_EQ(at[13]["loads"].size(), 1u);
  EXPECT_EQ(at[13]["loads"][0]["index"], 1);
  EXPECT_EQ(at[13]["loads"][0]["frame"], 13);
  EXPECT_TRUE(object(13, "Canvas/LoadingPanel")["active"].get<bool>());
  EXPECT_EQ(at[16]["scene"]["index"], 1);
  EXPECT_EQ(at[16]["prefs"]["Current_Car"], 2) << "the race button leaves the current car as it is";
}

}  // namespace
}  // namespace tarmac
