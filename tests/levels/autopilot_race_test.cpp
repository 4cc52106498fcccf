// Every race level driven start to finish by the autopilot through `tarmac run --autopilot`:
// the finish sequence starts within the level's time limit, no game-over volume is touched and the
// car never spends more than a second off the road's collider. The slowest car and the fastest
// one (which meets every bend hardest) each drive every level; tools/checks/cars_on_levels.py
// drives all ten. The novice, which drives only with what a keyboard player has (on and off
// keys, a quarter-second reaction, the road it can see), finishes the first three levels through
// the keyboard's steering alone, the on-screen wheel untouched. Three rivals race each level
// beside them, and the finish panel lists the order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/run_tarmac.h"

namespace tarmac {
namespace {

using nlohmann::json;

struct RaceCase {
  int buildIndex;
  const char* name;
  double timeLimit;  // s of game time: the slowest car's time to the finish and some to spare
  int car = 0;
  bool novice = false;
};

void PrintTo(const RaceCase& c, std::ostream* os) {
  *os << (c.novice ? "the novice in car " : "car ") << c.car << " on the level at build index " << c.buildIndex << ", "
      << c.name;
}

// A longer frame than a played one keeps ten races affordable; the physics still steps at its
// own fixed rate.
constexpr double kFrameTime = 0.05;

// A car template's cornering grip, which tells the ten cars apart.
json CarGrip(int car) {
  const std::string name = std::string("/content/cars/car_") + (car < 10 ? "0" : "") + std::to_string(car) + ".json";
  std::ifstream in(std::string(TARMAC_SOURCE_DIR) + name);
  const json t = json::parse(in);
  for (const json& c : t["components"])
    if (c["type"] == "VehicleController") return c["maxCorneringAcceleration"];
  throw std::runtime_error(name + " has no VehicleController");
}

const json& Field(const json& object, const std::string& type, const std::string& field) {
  for (const json& c : object["components"])
    if (c["type"] == type) return c["fields"][field];
  throw std::runtime_error(object["path"].get<std::string>() + " has no " + type);
}

class AutopilotRaceTest : public ::testing::TestWithParam<RaceCase> {};

TEST_P(AutopilotRaceTest, ReachesTheFinishOnTheRoad) {
  const RaceCase& c = GetParam();
  testing::TempDir dir;
  const std::string dump = dir.Path("dump.jsonl");
  const long frames = static_cast<long>(c.timeLimit / kFrameTime);
  if (c.car != 0) {
    // The car is chosen in the store before the race, as the garage would leave it.
    const std::string choose = dir.Write("car.json", "[{\"frame\": 0, \"setPref\": {\"Current_Car\": " + std::to_string(c.car) +
                                                         ", \"PrchasedVehicle" + std::to_string(c.car) + "\": 1}}]");
    auto chosen = testing::RunTarmac("run 1 --input " + choose + testing::IsolatedRun(dir), dir);
    ASSERT_EQ(chosen.status, 0) << chosen.err;
  }
  // The novice's run is sampled along the way too, to see how it steered.
  std::string dumpFrames = "last";
  if (c.novice) {
    dumpFrames.clear();
    for (long f = 20; f < frames - 1; f += 20) dumpFrames += std::to_string(f) + ",";
    dumpFrames += std::to_string(frames - 1);
  }
  auto r = testing::RunTarmac("run " + std::to_string(c.buildIndex) + (c.novice ? " --autopilot novice" : " --autopilot") +
                                  " --dt " + std::to_string(kFrameTime) + " --frames " + std::to_string(frames) + " --dump " +
                                  dump + " --dump-frames " + dumpFrames + testing::IsolatedRun(dir),
                              dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = testing::ReadDump(dump);
  ASSERT_FALSE(lines.empty());
  if (!c.novice) {
    ASSERT_EQ(lines.size(), 1u);
  }
  const json& last = lines.back();
  if (c.novice) {
    double most = 0;
    for (const json& line : lines) {
      EXPECT_EQ(line["statics"]["SteeringWheel.axis"].get<double>(), 0) << "frame " << line["frame"] << ": the wheel was turned";
      const json* camera = testing::FindObject(line, "Main Camera");
      ASSERT_NE(camera, nullptr);
      most = std::max(most, std::fabs(Field(*camera, "KeyboardDriving", "steering").get<double>()));
    }
    EXPECT_GT(most, 0.2) << "the keys steered the car";
  }
  ASSERT_NE(testing::FindObject(last, "Car " + std::to_string(c.car)), nullptr) << "the chosen car races";
  for (const json& line : last["log"]) EXPECT_NE(line.get<std::string>().rfind("error: ", 0), 0u) << line;

  // The finish sequence ran: its panel is up (it comes 3.5 s after the touch) and the win
  // trigger on the line set off its effects.
  const json* finish = testing::FindObject(last, "Finish");
  ASSERT_NE(finish, nullptr);
  const json& panelPath = Field(*finish, "finishScript", "Finish_panel");
  ASSERT_TRUE(panelPath.is_string());
  const json* finishPanel = testing::FindObject(last, panelPath.get<std::string>());
  ASSERT_NE(finishPanel, nullptr) << panelPath;
  EXPECT_TRUE((*finishPanel)["active"].get<bool>()) << "the car did not reach the finish in " << c.timeLimit << " s";
  const json* effect = testing::FindObject(last, "Effects/Confetti Left");
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE((*effect)["active"].get<bool>());
  const json* panel = testing::FindObject(last, "Canvas/GameOverPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE((*panel)["active"].get<bool>()) << "a game-over volume was touched";

  const json* camera = testing::FindObject(last, "Main Camera");
  ASSERT_NE(camera, nullptr);
  EXPECT_LE(Field(*camera, "Autopilot", "longestOffRoad").get<double>(), 1.0) << "seconds off the road's collider";

  // The three rivals raced it from the grid, each in a car a little faster than the player's,
  // and reached the finish line too; the finish panel lists the order, the player's place kept.
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE("Rival " + std::to_string(i));
    const json* rival = testing::FindObject(last, "Rival " + std::to_string(i));
    ASSERT_NE(rival, nullptr);
    EXPECT_EQ((*rival)["tag"], "Rival");
    EXPECT_EQ(Field(*rival, "VehicleController", "maxCorneringAcceleration"), CarGrip(std::min(c.car + i, 9)))
        << "car " << std::min(c.car + i, 9);
    EXPECT_TRUE(Field(*rival, "RivalDriver", "finished").get<bool>());
  }
  const json* rivals = testing::FindObject(last, "Rivals");
  ASSERT_NE(rivals, nullptr);
  const int place = Field(*rivals, "Race_Standings", "finishPlace").get<int>();
  EXPECT_GE(place, 1);
  EXPECT_LE(place, 4);
  EXPECT_EQ(last["prefs"]["Best_Place" + std::to_string(c.buildIndex)], place);
  const json& order = Field(*testing::FindObject(last, "Finish Canvas/Finish Panel/Standings/Order"), "Text", "text");
  std::vector<std::string> rows;
  std::istringstream text(order.get<std::string>());
  for (std::string row; std::getline(text, row);) rows.push_back(row);
  ASSERT_EQ(rows.size(), 4u) << order;
  EXPECT_EQ(rows[static_cast<std::size_t>(place - 1)].rfind(std::to_string(place) + ". You  ", 0), 0u) << order;
}

// Engaged with the car on the grass beside the first level's raised stretch, 2.5 m under the
// road and behind its guard rail: it cannot drive up there, so it takes the way back to the
// road and goes on to the finish.
TEST(AutopilotOffTheRoadTest, TakesTheWayBackToTheRoadAndFinishes) {
  testing::TempDir dir;
  const std::string dump = dir.Path("dump.jsonl");
  const std::string script = dir.Write("off_road.json", R"([
    { "frame": 1, "set": "Car 0/Transform.position", "value": [214.5, 0.5, 415.4] },
    { "frame": 1, "set": "Car 0/Transform.euler", "value": [0, 0, 0] } ])");
  const long frames = static_cast<long>(70 / kFrameTime);
  auto r = testing::RunTarmac("run 2 --autopilot --ads none --dt " + std::to_string(kFrameTime) + " --frames " +
                                  std::to_string(frames) + " --input " + script + " --dump " + dump + " --dump-frames 2," +
                                  std::to_string(frames - 1) + testing::IsolatedRun(dir),
                              dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = testing::ReadDump(dump);
  ASSERT_EQ(lines.size(), 2u);
  const json* placed = testing::FindObject(lines.front(), "Main Camera");
  ASSERT_NE(placed, nullptr);
  ASSERT_FALSE(Field(*placed, "Back_To_Road", "onRoad").get<bool>()) << "the car starts off the road";

  const json& last = lines.back();
  const json* camera = testing::FindObject(last, "Main Camera");
  ASSERT_NE(camera, nullptr);
  EXPECT_GE(Field(*camera, "Back_To_Road", "timesUsed").get<int>(), 1);
  const json* finish = testing::FindObject(last, "Finish");
  ASSERT_NE(finish, nullptr);
  const json* finishPanel = testing::FindObject(last, Field(*finish, "finishScript", "Finish_panel").get<std::string>());
  ASSERT_NE(finishPanel, nullptr);
  EXPECT_TRUE((*finishPanel)["active"].get<bool>()) << "the car did not reach the finish in 70 s";
  const json* panel = testing::FindObject(last, "Canvas/GameOverPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE((*panel)["active"].get<bool>()) << "a game-over volume was touched";
}

constexpr RaceCase kLevels[] = {{2, "MeadowRun", 60},      {3, "Lakeside", 70},       {4, "PineHills", 80},
                                 {5, "FarmRoads", 85},      {6, "RiverCrossing", 95},  {7, "Quarry", 100},
                                 {8, "ValleySprint", 115},  {9, "TwinBridges", 115},   {10, "RidgeClimb", 130},
                                 {11, "SummitChallenge", 145}};

std::vector<RaceCase> EveryLevelWith(std::initializer_list<int> cars) {
  std::vector<RaceCase> cases;
  for (int car : cars)
    for (RaceCase c : kLevels) {
      c.car = car;
      cases.push_back(c);
    }
  return cases;
}

// The novice keeps off the top speed and brakes for what it cannot see yet: it takes longer.
constexpr RaceCase kNoviceLevels[] = {{2, "MeadowRun", 75, 0, true}, {3, "Lakeside", 85, 0, true}, {4, "PineHills", 100, 0, true}};

INSTANTIATE_TEST_SUITE_P(Novice, AutopilotRaceTest, ::testing::ValuesIn(kNoviceLevels),
                         [](const ::testing::TestParamInfo<RaceCase>& info) {
                           return "Level" + std::to_string(info.param.buildIndex) + "_" + info.param.name;
                         });

INSTANTIATE_TEST_SUITE_P(Levels, AutopilotRaceTest, ::testing::ValuesIn(EveryLevelWith({0, 9})),
                         [](const ::testing::TestParamInfo<RaceCase>& info) {
                           return "Car" + std::to_string(info.param.car) + "_Level" + std::to_string(info.param.buildIndex) + "_" +
                                  info.param.name;
                         });

}  // namespace
}  // namespace tarmac
