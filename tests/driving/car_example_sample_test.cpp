// The CarExample sample through `tarmac run`: the car drives on by itself, and dragging the
// on-screen wheel turns it, while the curved world bends and the traffic passes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/run_tarmac.h"
#include "support/temp_dir.h"

namespace tarmac::testing {
namespace {

using nlohmann::json;

const json& Component(const json& dump, const std::string& path, const std::string& type) {
  const json* o = FindObject(dump, path);
  if (!o) throw std::runtime_error("no object " + path);
  for (const json& c : (*o)["components"])
    if (c["type"] == type) return c;
  throw std::runtime_error(path + " has no " + type);
}

TEST(CarExampleSampleTest, TheWheelSteersTheCarThatDrivesOnByItself) {
  TempDir dir;
  // The wheel's centre is at (190, 190); a press above it dragged round to its right turns it
  // a quarter clockwise, which steers right.
  dir.Write("steer.json", R"([
    { "frame": 60, "pointer": { "event": "down", "target": "Canvas/SteeringWheel", "position": [190, 290] } },
    { "frame": 61, "pointer": { "event": "drag", "target": "Canvas/SteeringWheel", "position": [261, 261] } },
    { "frame": 62, "pointer": { "event": "drag", "target": "Canvas/SteeringWheel", "position": [290, 190] } }
  ])");
  const std::string dump = dir.Path("dump.jsonl");
  const std::string scene = std::string(TARMAC_SOURCE_DIR) + "/content/samples/car_example.json";
  RunResult r = RunTarmac("run " + scene + IsolatedRun(dir) + " --frames 120 --input " + dir.Path("steer.json") +
                              " --dump " + dump + " --dump-frames 59,119",
                          dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto dumps = ReadDump(dump);
  ASSERT_EQ(dumps.size(), 2u);
  const json& before = dumps[0];
  const json& after = dumps[1];
  // One second on its own: straight ahead at 10 units per second.
  EXPECT_NEAR((*FindObject(before, "Car"))["position"][2].get<double>(), 10, 0.3);
  EXPECT_EQ(Component(before, "Car", "CarExample")["fields"]["rotate"], 0);
  // Then the wheel, at a quarter turn, turns the heading by its axis every physics step.
  const double axis = after["statics"]["SteeringWheel.axis"].get<double>();
  EXPECT_NEAR(axis, 0.25, 0.02);
  const double rotate = Component(after, "Car", "CarExample")["fields"]["rotate"].get<double>();
  EXPECT_GT(rotate, 10);
  EXPECT_GT((*FindObject(after, "Car"))["position"][0].get<double>(), 2.6) << "it went right";
  EXPECT_EQ(after["statics"]["CurveController.Static"], "Curve Controller");
  // Traffic drives the other way along its own lane.
  EXPECT_LT((*FindObject(after, "Traffic/Traffic Car 0"))["position"][2].get<double>(), 260 - 20);
}

}  // namespace
}  // namespace tarmac::testing
