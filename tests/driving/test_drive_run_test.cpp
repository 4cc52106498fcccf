// The test-drive scene through `tarmac run`: the race-info panel, the accelerator held down and
// the steering wheel turned by pointer events, seen in the dump.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "support/run_tarmac.h"

namespace tarmac {
namespace {

using nlohmann::json;

const std::string kScene = std::string(TARMAC_SOURCE_DIR) + "/content/scenes/test_drive.json";

const json& Field(const json& object, const std::string& type, const std::string& field) {
  for (const json& c : object["components"])
    if (c["type"] == type) return c["fields"][field];
  throw std::runtime_error(object["path"].get<std::string>() + " has no " + type);
}

TEST(TestDriveRunTest, HoldingTheAcceleratorDrivesTheCarAndTheWheelSteersIt) {
  testing::TempDir dir;
  // The wheel's centre is at (190, 190); a finger at its top turned a quarter clockwise.
  std::string script = dir.Write("drive.json", R"([
    { "frame": 70, "click": "Canvas/RaceInfo/Ok" },
    { "frame": 75, "pointer": { "event": "down", "target": "Canvas/Accelerator", "position": [1170, 150] } },
    { "frame": 250, "pointer": { "event": "down", "target": "Canvas/SteeringWheel", "position": [190, 300] } },
    { "frame": 251, "pointer": { "event": "drag", "target": "Canvas/SteeringWheel", "position": [268, 268] } },
    { "frame": 252, "pointer": { "event": "drag", "target": "Canvas/SteeringWheel", "position": [300, 190] } },
    { "frame": 330, "pointer": { "event": "end", "target": "Canvas/SteeringWheel", "position": [300, 190] } }
  ])");
  std::string dump = dir.Path("dump.jsonl");
  const std::vector<int> dumped = {60, 70, 74, 100, 150, 200, 250, 260, 330, 360};
  std::string frameList;
  for (int f : dumped) frameList += (frameList.empty() ? "" : ",") + std::to_string(f);
  // No ad ever fills: an interstitial would hold the drive after OK (the ads have their own run).
  auto r = testing::RunTarmac("run " + kScene + " --frames 361 --ads none --input " + script + " --dump " + dump +
                                  " --dump-frames " + frameList + testing::IsolatedRun(dir),
                              dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto frames = testing::ReadDump(dump);
  ASSERT_EQ(frames.size(), dumped.size());
  auto at = [&](int frame) -> const json& {
    for (std::size_t i = 0; i < dumped.size(); ++i)
      if (dumped[i] == frame) return frames[i];
    throw std::runtime_error("frame not dumped");
  };
  auto object = [](const json& f, const std::string& path) -> const json& {
    const json* o = testing::FindObject(f, path);
    if (!o) throw std::runtime_error("no " + path + " in frame " + f["frame"].dump());
    return *o;
  };
  auto text = [&](const json& f, const std::string& path) { return Field(object(f, path), "Text", "text").get<std::string>(); };

  for (const json& f : frames) {
    for (const json& line : f["log"]) EXPECT_NE(line.get<std::string>().rfind("error: ", 0), 0u) << line;
  }
  // The panel comes up at one second with the banner, and its OK button puts it away.
  EXPECT_TRUE(object(at(60), "Canvas/RaceInfo")["active"].get<bool>());
  EXPECT_EQ(at(60)["statics"]["AdsController.banner_hide"], 1);
  EXPECT_FALSE(object(at(70), "Canvas/RaceInfo")["active"].get<bool>());
  EXPECT_EQ(at(70)["statics"]["AdsController.banner_hide"], 0);
  EXPECT_EQ(at(70)["statics"]["AdsController.adcounter"], 1);

  // Standing, then speeding up through the gears with the accelerator held from frame 75.
  EXPECT_EQ(text(at(74), "Canvas/Speed"), "0");
  EXPECT_EQ(text(at(74), "Canvas/Gear"), "N");
  float lastZ = object(at(74), "Car 0")["position"][2].get<float>();
  int lastSpeed = 0;
  std::set<std::string> gears;
  for (int f : {100, 150, 200, 250}) {
    SCOPED_TRACE(f);
    const json& car = object(at(f), "Car 0");
    const float z = car["position"][2].get<float>();
    EXPECT_GT(z, lastZ + 0.3f) << "the car moves forward";
    const int speed = std::stoi(text(at(f), "Canvas/Speed"));
    EXPECT_GT(speed, lastSpeed);
    EXPECT_EQ(speed, static_cast<int>(Field(car, "VehicleController", "speedValue").get<float>()));
    const std::string gear = text(at(f), "Canvas/Gear");
    EXPECT_EQ(gear, std::to_string(Field(car, "VehicleController", "gearNumber").get<int>()));
    EXPECT_EQ(Field(object(at(f), "Canvas/Gear"), "Text", "color"), json::parse("[0.0, 1.0, 0.0, 1.0]"));
    gears.insert(gear);
    lastZ = z;
    lastSpeed = speed;
  }
  EXPECT_GT(lastSpeed, 40);
  EXPECT_TRUE(gears.count("1") && gears.count("2")) << "it shifted up";
  // The chase view keeps its distance behind the car.
  const json& car = object(at(200), "Car 0");
  const json& cam = object(at(200), "Main Camera");
  float d2 = 0;
  for (int i = 0; i < 3; ++i) {
    float d = cam["position"][i].get<float>() - car["position"][i].get<float>() - (i == 1 ? 1.0f : 0.0f);
    d2 += d * d;
  }
  EXPECT_NEAR(std::sqrt(d2), 5, 0.01);
  EXPECT_LT(cam["position"][2].get<float>(), car["position"][2].get<float>());

  // The wheel turned a quarter clockwise: a quarter of full lock, and the car turns right.
  EXPECT_NEAR(at(260)["statics"]["SteeringWheel.axis"].get<float>(), 0.25f, 1e-3);
  EXPECT_NEAR(Field(object(at(260), "Car 0"), "VehicleController", "steerInput").get<float>(), 0.25f, 1e-3);
  EXPECT_GT(object(at(330), "Car 0")["position"][0].get<float>(), object(at(250), "Car 0")["position"][0].get<float>() + 1);
  // Let go, it spins back to the centre.
  EXPECT_EQ(at(360)["statics"]["SteeringWheel.axis"], 0);
  EXPECT_EQ(Field(object(at(360), "Canvas/SteeringWheel"), "SteeringWheel", "rotation"), 0);
}

// Escape pauses the drive, and so does the window losing the focus: the car, the game time and
// the race clock stand still in the dump
// while the frames go on; Resume carries on (a change of the time scale counts from the next
// frame's time, so frame 203 is the first that must show the car moved on). The controls setting, stored before the run, puts
// the left and right buttons on screen in place of the wheel, and they steer.
TEST(TestDriveRunTest, EscapePausesAndTheButtonsSchemeSteersWithButtons) {
  testing::TempDir dir;
  std::string script = dir.Write("pause.json", R"([
    { "frame": 0, "setPref": { "Controls": "Buttons" } },
    { "frame": 70, "click": "Canvas/RaceInfo/Ok" },
    { "frame": 75, "pointer": { "event": "down", "target": "Canvas/Accelerator", "position": [1160, 150] } },
    { "frame": 150, "key": "Escape" },
    { "frame": 200, "click": "Canvas/Pause/Card/Resume" },
    { "frame": 210, "pointer": { "event": "down", "target": "Canvas/Steer Buttons/Right", "position": [300, 140] } },
    { "frame": 262, "focus": false }
  ])");
  std::string dump = dir.Path("dump.jsonl");
  // No ad fills, so no interstitial holds the drive (or takes the Escape key) after OK.
  auto r = testing::RunTarmac("run " + kScene + " --frames 264 --ads none --input " + script + " --dump " + dump +
                                  " --dump-frames 151,152,199,203,260,263" + testing::IsolatedRun(dir),
                              dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto frames = testing::ReadDump(dump);
  ASSERT_EQ(frames.size(), 6u);
  auto object = [](const json& f, const std::string& path) -> const json& {
    const json* o = testing::FindObject(f, path);
    if (!o) throw std::runtime_error("no " + path + " in frame " + f["frame"].dump());
    return *o;
  };
  const json &paused = frames[0], &later = frames[2], &resumed = frames[3], &steered = frames[4];
  EXPECT_TRUE(Field(object(paused, "Pause Menu"), "Pause_Menu", "paused").get<bool>());
  EXPECT_TRUE(object(paused, "Canvas/Pause")["active"].get<bool>());
  EXPECT_FALSE(object(paused, "Canvas/Pause Button")["active"].get<bool>());
  EXPECT_EQ(paused["time"], later["time"]) << "game time stands";
  EXPECT_EQ(object(paused, "Car 0")["position"], object(later, "Car 0")["position"]);
  EXPECT_EQ(Field(object(paused, "Finish"), "Race_Timer", "elapsed"), Field(object(later, "Finish"), "Race_Timer", "elapsed"));
  EXPECT_EQ(Field(object(frames[1], "Canvas/Timer Panel/Timer"), "Text", "text"),
            Field(object(later, "Canvas/Timer Panel/Timer"), "Text", "text"));

  EXPECT_FALSE(Field(object(resumed, "Pause Menu"), "Pause_Menu", "paused").get<bool>());
  EXPECT_GT(resumed["time"].get<double>(), later["time"].get<double>());
  EXPECT_GT(object(resumed, "Car 0")["position"][2].get<float>(), object(later, "Car 0")["position"][2].get<float>());

  EXPECT_FALSE(object(steered, "Canvas/SteeringWheel")["active"].get<bool>());
  EXPECT_TRUE(object(steered, "Canvas/Steer Buttons")["active"].get<bool>());
  EXPECT_EQ(Field(object(steered, "HUD"), "Control_Setup", "scheme"), 1);
  EXPECT_FLOAT_EQ(steered["statics"]["SteeringWheel.axis"].get<float>(), 1.0f) << "held right reaches full lock";
  EXPECT_FLOAT_EQ(Field(object(steered, "Car 0"), "VehicleController", "steerInput").get<float>(), 1.0f);

  // The rev bar fills with the engine speed while the car pulls.
  const float revs = Field(object(steered, "HUD"), "Hud_Instruments", "revFraction").get<float>();
  EXPECT_GT(revs, 0.05f);
  EXPECT_FLOAT_EQ(object(steered, "Canvas/Rev Bar/Fill")["scale"][0].get<float>(), revs);

  // The window going to the background pauses the drive.
  EXPECT_TRUE(Field(object(frames[5], "Pause Menu"), "Pause_Menu", "paused").get<bool>());
}

}  // namespace
}  // namespace tarmac
