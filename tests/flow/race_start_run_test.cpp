// The start of a car race through `tarmac run` on the first level: the car stands held on the
// line through the race-info card and the 3-2-1 count, the clock at zero, and GO lets both go.
// So the time stored is the time driven, whenever the player (here the autopilot) pressed OK.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "support/run_tarmac.h"

namespace tarmac {
namespace {

using nlohmann::json;

const json& Fields(const json& dump, const std::string& path, const std::string& type) {
  return testing::ComponentFields(dump, path, type);
}

double Distance(const json& a, const json& b) {
  double sum = 0;
  for (int i = 0; i < 3; ++i) sum += (a[i].get<double>() - b[i].get<double>()) * (a[i].get<double>() - b[i].get<double>());
  return std::sqrt(sum);
}

TEST(RaceStartRunTest, TheCarAndTheClockWaitForGoWithThePedalsHeldThroughTheCount) {
  testing::TempDir dir;
  // The accelerator is held from the first frame, by the touch pedal and the keyboard, and OK
  // pressed at frame 150 (2.5 s): GO comes three seconds later, at frame 330.
  const std::string script = dir.Write("start.json", R"([
    { "frame": 0, "call": "Main Camera/VehicleCamera.CarAccelForward", "args": [1] },
    { "frame": 0, "axis": { "Vertical": 1 } },
    { "frame": 150, "click": "Canvas/RaceInfo/Ok" } ])");
  const std::string dump = dir.Path("dump.jsonl");
  auto r = testing::RunTarmac("run 2 --frames 400 --ads none --input " + script + " --dump " + dump +
                                  " --dump-frames 40,149,150,210,270,329,330,331,399" + testing::IsolatedRun(dir),
                              dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<int, json> at = testing::ReadDumpByFrame(dump);
  ASSERT_EQ(at.count(399), 1u);
  auto text = [&](int frame) { return Fields(at.at(frame), "Canvas/Countdown", "Text")["text"].get<std::string>(); };
  auto shown = [&](int frame) {
    const json* count = testing::FindObject(at.at(frame), "Canvas/Countdown");
    if (!count) throw std::runtime_error("no countdown in frame " + std::to_string(frame));
    return count->at("active").get<bool>();
  };

  struct Moment {
    int frame;
    bool held;
    const char* count;  // nullptr: the count is not up
  };
  const Moment moments[] = {{40, true, nullptr}, {149, true, nullptr}, {150, true, "3"}, {210, true, "2"},
                            {270, true, "1"},    {329, true, "1"},     {330, false, "GO!"}};
  const json& lined = at.at(40);
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.frame);
    const json& f = at.at(m.frame);
    EXPECT_EQ(Fields(f, "Car 0", "VehicleController")["held"], m.held);
    EXPECT_EQ(Fields(f, "Finish", "Race_Timer")["elapsed"], 0) << "the clock waits for GO";
    EXPECT_EQ(Fields(f, "Finish", "Race_Timer")["running"], !m.held);
    EXPECT_LT(Distance(testing::FindObject(f, "Car 0")->at("position"), testing::FindObject(lined, "Car 0")->at("position")),
              0.02)
        << "the car stands on the line";
    EXPECT_EQ(shown(m.frame), m.count != nullptr);
    if (m.count) {
      EXPECT_EQ(text(m.frame), m.count);
    }
  }
  // The pedal held through the count drives at GO, and the clock counts from the frame after it.
  const json& later = at.at(399);
  EXPECT_GT(Fields(later, "Car 0", "VehicleController")["speedValue"].get<double>(), 10);
  EXPECT_NEAR(Fields(later, "Finish", "Race_Timer")["elapsed"].get<double>(), 69.0 / 60, 1e-3);
  EXPECT_FALSE(shown(399)) << "GO! is gone after 0.8 s";
}

// The autopilot presses OK the moment it is engaged, as a player who comes back to the game.
TEST(RaceStartRunTest, TheBestTimeIsTheTimeDrivenWhenTheAutopilotTakesOverAtOnceOrLate) {
  struct Case {
    const char* what;
    const char* options;
    const char* script;
    int frames;
  };
  const Case cases[] = {
      {"engaged at once", " --autopilot", "[]", 3600},
      {"engaged at frame 1200", "", R"([{ "frame": 1200, "set": "Autopilot.engaged", "value": true }])", 4800},
  };
  std::map<std::string, int> bestMs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string dump = dir.Path("dump.jsonl");
    auto r = testing::RunTarmac("run 2 --frames " + std::to_string(c.frames) + c.options + " --input " +
                                    dir.Write("engage.json", c.script) + " --dump " + dump + " --dump-frames last" +
                                    testing::IsolatedRun(dir),
                                dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const json last = testing::ReadDump(dump).at(0);
    ASSERT_TRUE(last["prefs"].contains("Best_Time2")) << "the car did not finish";
    bestMs[c.what] = last["prefs"]["Best_Time2"].get<int>();
  }
  // The two races differ only in where the physics steps fall against the frames.
  EXPECT_NEAR(bestMs["engaged at once"], bestMs["engaged at frame 1200"], 1000.0 / 60 * 2)
      << "the card and the wait before OK are not driven";
  EXPECT_GT(bestMs["engaged at once"], 30000);
}

}  // namespace
}  // namespace tarmac
