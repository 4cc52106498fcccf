// The rival cars of a race level through `tarmac run` on the first level: three rivals on the
// grid beside and ahead of the player, held until GO, tagged so that the finish never reacts to
// them; the HUD's place over a table of positions along the road; and the Rivals setting off,
// which leaves a time trial with no rival and no place.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "support/run_tarmac.h"

namespace tarmac {
namespace {

using nlohmann::json;

const json& Fields(const json& dump, const std::string& path, const std::string& type) {
  const json* o = testing::FindObject(dump, path);
  if (!o) throw std::runtime_error("no " + path + " in frame " + dump["frame"].dump());
  for (const json& c : (*o)["components"])
    if (c["type"] == type) return c["fields"];
  throw std::runtime_error(path + " has no " + type);
}

const json& Object(const json& dump, const std::string& path) {
  const json* o = testing::FindObject(dump, path);
  if (!o) throw std::runtime_error("no " + path + " in frame " + dump["frame"].dump());
  return *o;
}

struct Frame {
  double x, z;            // the start point
  double fx, fz, rx, rz;  // its forward and right, flat
};

Frame StartOf(const json& dump) {
  const json& start = Object(dump, "StartPoint");
  const double yaw = start["euler"][1].get<double>() * 3.14159265358979 / 180;
  return {start["position"][0].get<double>(), start["position"][2].get<double>(), std::sin(yaw), std::cos(yaw),
          std::cos(yaw), -std::sin(yaw)};
}

// Where a car `ahead` m along the start's heading and `right` m to its side stands, as seen from
// the start point.
void Along(const json& car, const Frame& s, double& ahead, double& right) {
  const double dx = car["position"][0].get<double>() - s.x, dz = car["position"][2].get<double>() - s.z;
  ahead = dx * s.fx + dz * s.fz;
  right = dx * s.rx + dz * s.rz;
}

TEST(RivalsRunTest, ThreeRivalsWaitOnTheGridUntilGoAndTheFinishIgnoresThem) {
  testing::TempDir dir;
  // OK at frame 90: GO three seconds later, at frame 270. A rival is put through the finish
  // before the player's car is.
  const std::string script = dir.Write("grid.json", R"([
    { "frame": 90, "click": "Canvas/RaceInfo/Ok" },
    { "frame": 330, "trigger": { "event": "enter", "object": "Finish", "other": "Rival 2" } },
    { "frame": 350, "trigger": { "event": "enter", "object": "Finish", "other": "Car 0" } } ])");
  const std::string dump = dir.Path("dump.jsonl");
  auto r = testing::RunTarmac("run 2 --frames 360 --ads none --input " + script + " --dump " + dump +
                                  " --dump-frames 50,269,320,340,359" + testing::IsolatedRun(dir),
                              dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<int, json> at = testing::ReadDumpByFrame(dump);
  ASSERT_EQ(at.size(), 5u);
  const json& grid = at.at(50);
  const Frame start = StartOf(grid);

  // Beside the player (0, 0), and ahead of it.
  struct Slot {
    const char* name;
    double ahead, right;
  };
  const Slot slots[] = {{"Rival 1", 0, 2.6}, {"Rival 2", 9, -1.6}, {"Rival 3", 9, 1.6}};
  for (const Slot& slot : slots) {
    SCOPED_TRACE(slot.name);
    const json& rival = Object(grid, slot.name);
    EXPECT_EQ(rival["tag"], "Rival");
    double ahead = 0, right = 0;
    Along(rival, start, ahead, right);
    EXPECT_NEAR(ahead, slot.ahead, 0.3);
    EXPECT_NEAR(right, slot.right, 0.3);
    for (int frame : {50, 269}) {
      EXPECT_TRUE(Fields(at.at(frame), slot.name, "VehicleController")["held"].get<bool>()) << "frame " << frame;
      double a = 0, s = 0;
      Along(Object(at.at(frame), slot.name), start, a, s);
      EXPECT_NEAR(a, slot.ahead, 0.3) << "frame " << frame << ": it waits for GO";
    }
    EXPECT_FALSE(Fields(at.at(320), slot.name, "VehicleController")["held"].get<bool>());
    double moved = 0, side = 0;
    Along(Object(at.at(359), slot.name), start, moved, side);
    EXPECT_GT(moved, slot.ahead + 1) << "it drives off at GO";
    EXPECT_GT(Fields(at.at(359), slot.name, "VehicleController")["speedValue"].get<double>(), 4);
  }
  EXPECT_TRUE(Object(grid, "Canvas/Place Panel")["active"].get<bool>());

  // A rival through the finish: no finish for the player, and the clock runs on.
  const json& afterRival = at.at(340);
  EXPECT_TRUE(Fields(afterRival, "Finish", "Race_Timer")["running"].get<bool>());
  EXPECT_FALSE(Fields(afterRival, "Rivals", "Race_Standings")["playerFinished"].get<bool>());
  const json& afterPlayer = at.at(359);
  EXPECT_FALSE(Fields(afterPlayer, "Finish", "Race_Timer")["running"].get<bool>()) << "the player's car does finish";
  EXPECT_TRUE(Fields(afterPlayer, "Rivals", "Race_Standings")["playerFinished"].get<bool>());
}

TEST(RivalsRunTest, ThePlaceFollowsWhereTheCarsAreAlongTheRoad) {
  testing::TempDir dir;
  const std::string dump = dir.Path("dump.jsonl");
  // First where the start point is, to put the cars along the road from it.
  auto first = testing::RunTarmac("run 2 --frames 2 --ads none --dump " + dump + " --dump-frames last" + testing::IsolatedRun(dir), dir);
  ASSERT_EQ(first.status, 0) << first.err;
  const Frame s = StartOf(testing::ReadDump(dump).back());

  struct Positions {
    double player, rival1, rival2, rival3;  // m ahead of the start point, each in a lane of its own
    const char* place;
  };
  const Positions table[] = {
      {40, 10, 20, 30, "1/4"}, {25, 10, 20, 32, "2/4"}, {15, 10, 20, 30, "3/4"}, {5, 10, 20, 30, "4/4"},
      {30, 40, 10, 20, "2/4"}, {50, 60, 58, 10, "3/4"},
  };
  std::string script = "[";
  std::string frames;
  int frame = 20;
  for (const Positions& p : table) {
    const std::pair<const char*, double> cars[] = {{"Car 0", p.player}, {"Rival 1", p.rival1}, {"Rival 2", p.rival2},
                                                   {"Rival 3", p.rival3}};
    double lane = -2.4;
    for (const auto& [name, ahead] : cars) {
      const double x = s.x + s.fx * ahead + s.rx * lane, z = s.z + s.fz * ahead + s.rz * lane;
      if (script.size() > 1) script += ",";
      script += "{\"frame\": " + std::to_string(frame) + ", \"set\": \"" + name + "/Transform.position\", \"value\": [" +
                std::to_string(x) + ", 1.0, " + std::to_string(z) + "]}";
      lane += 1.6;
    }
    frames += (frames.empty() ? "" : ",") + std::to_string(frame + 5);
    frame += 20;
  }
  script += "]";
  const std::string input = dir.Write("places.json", script);
  auto r = testing::RunTarmac("run 2 --frames " + std::to_string(frame) + " --ads none --input " + input + " --dump " + dump +
                                  " --dump-frames " + frames + testing::IsolatedRun(dir),
                              dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<int, json> at = testing::ReadDumpByFrame(dump);
  frame = 20;
  for (const Positions& p : table) {
    SCOPED_TRACE("player at " + std::to_string(p.player) + " m");
    const json& f = at.at(frame + 5);
    EXPECT_EQ(Fields(f, "Canvas/Place Panel/Place", "Text")["text"], p.place);
    frame += 20;
  }
}

TEST(RivalsRunTest, WithTheSettingOffTheRaceIsATimeTrial) {
  testing::TempDir dir;
  const std::string off = dir.Write("off.json", R"([{ "frame": 0, "setPref": { "Rivals": 0 } }])");
  auto set = testing::RunTarmac("run 1 --input " + off + testing::IsolatedRun(dir), dir);
  ASSERT_EQ(set.status, 0) << set.err;
  const std::string script = dir.Write("finish.json", R"([
    { "frame": 90, "click": "Canvas/RaceInfo/Ok" },
    { "frame": 330, "trigger": { "event": "enter", "object": "Finish", "other": "Car 0" } } ])");
  const std::string dump = dir.Path("dump.jsonl");
  auto r = testing::RunTarmac("run 2 --frames 600 --ads none --input " + script + " --dump " + dump + " --dump-frames 50,599" +
                                  testing::IsolatedRun(dir),
                              dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<int, json> at = testing::ReadDumpByFrame(dump);
  for (const auto& [frame, f] : at) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(testing::FindObject(f, "Rival 1"), nullptr);
    EXPECT_TRUE(Fields(f, "Rivals", "Rival_Grid")["rivals"].empty());
    EXPECT_FALSE(Object(f, "Canvas/Place Panel")["active"].get<bool>());
  }
  const json& last = at.at(599);
  EXPECT_FALSE(Fields(last, "Finish", "Race_Timer")["running"].get<bool>()) << "the race was timed";
  EXPECT_TRUE(last["prefs"].contains("Best_Time2"));
  EXPECT_FALSE(last["prefs"].contains("Best_Place2")) << "no place without rivals";
  EXPECT_FALSE(Object(last, "Finish Canvas/Finish Panel/Standings")["active"].get<bool>());
}

}  // namespace
}  // namespace tarmac
