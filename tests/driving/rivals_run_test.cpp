// The rival cars of a race level through `tarmac run` on the first level: three rivals on the
// grid beside and ahead of the player, held until GO, tagged so that the finish never reacts to
// them; the HUD's place over a table of positions along the road; and the Rivals setting off,
// which leaves a time trial with no rival and no place.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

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

namespace tarmac {
namespace {

struct BestPlaceCase {
  const char* what;
  const char* stored;  // the store's "Best_Place2" before the race, as JSON; nullptr: absent
  int kept;            // after a finish in 2nd place
};
void PrintTo(const BestPlaceCase& c, std::ostream* os) { *os << c.what; }

class BestPlaceRunTest : public ::testing::TestWithParam<BestPlaceCase> {};

// Rival 1 is put past the finish line, where it finishes, and then the player's car through
// the finish: 2nd of 4. Only a better place than the stored one replaces it.
TEST_P(BestPlaceRunTest, OnlyABetterPlaceReplacesTheStoredOne) {
  const BestPlaceCase& c = GetParam();
  testing::TempDir dir;
  std::string set = R"([{ "frame": 0, "setPref": { "Current_Car": 0 } })";
  if (c.stored) set += std::string(R"(, { "frame": 0, "setPref": { "Best_Place2": )") + c.stored + " } }";
  const std::string dump = dir.Path("dump.jsonl");
  auto first = testing::RunTarmac("run 1 --input " + dir.Write("set.json", set + "]") + testing::IsolatedRun(dir), dir);
  ASSERT_EQ(first.status, 0) << first.err;
  auto look = testing::RunTarmac("run 2 --frames 2 --ads none --dump " + dump + " --dump-frames last" + testing::IsolatedRun(dir), dir);
  ASSERT_EQ(look.status, 0) << look.err;
  const Frame finish = [&] {
    const json f = testing::ReadDump(dump).back();
    const json& o = Object(f, "Finish");
    const double yaw = o["euler"][1].get<double>() * 3.14159265358979 / 180;
    return Frame{o["position"][0].get<double>(), o["position"][2].get<double>(), std::sin(yaw), std::cos(yaw), 0, 0};
  }();
  const std::string past = "[" + std::to_string(finish.x + 4 * finish.fx) + ", 2, " + std::to_string(finish.z + 4 * finish.fz) + "]";
  const std::string script = dir.Write("finish.json", R"([
    { "frame": 90, "click": "Canvas/RaceInfo/Ok" },
    { "frame": 380, "set": "Rival 1/Transform.position", "value": )" + past + R"( },
    { "frame": 400, "trigger": { "event": "enter", "object": "Finish", "other": "Car 0" } } ])");
  auto r = testing::RunTarmac("run 2 --frames 420 --ads none --input " + script + " --dump " + dump + " --dump-frames last" +
                                  testing::IsolatedRun(dir),
                              dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<json> lines = testing::ReadDump(dump);
  ASSERT_FALSE(lines.empty());
  const json& last = lines.back();
  EXPECT_TRUE(Fields(last, "Rival 1", "RivalDriver")["finished"].get<bool>());
  EXPECT_EQ(Fields(last, "Rivals", "Race_Standings")["finishPlace"], 2);
  EXPECT_EQ(last["prefs"]["Best_Place2"], c.kept);
  const std::string order = Fields(last, "Finish Canvas/Finish Panel/Standings/Order", "Text")["text"].get<std::string>();
  EXPECT_EQ(order.rfind("1. Rival 1  0:", 0), 0u) << order;
  EXPECT_NE(order.find("\n2. You  0:"), std::string::npos) << order;
  EXPECT_NE(order.find("racing"), std::string::npos) << "rivals still on the road are listed by where they are: " << order;
  EXPECT_TRUE(Object(last, "Finish Canvas/Finish Panel/Standings")["active"].get<bool>());
}

INSTANTIATE_TEST_SUITE_P(Cases, BestPlaceRunTest,
                         ::testing::Values(BestPlaceCase{"FirstFinish", nullptr, 2}, BestPlaceCase{"BetterKept", "1", 1},
                                           BestPlaceCase{"WorseReplaced", "3", 2},
                                           BestPlaceCase{"UnreadableReplaced", "\"first\"", 2}),
                         [](const ::testing::TestParamInfo<BestPlaceCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace tarmac
