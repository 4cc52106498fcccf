// The kart race through `tarmac run`: two simulated minutes in which every bot completes a lap,
// no kart ends up below the road, and the standings name every kart; and the autopilot driving
// the player's kart from the grid, through the countdown, over the race's laps to the end panel,
// whose buttons race again or go home.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/run_tarmac.h"

namespace tarmac {
namespace {

constexpr int kKartRaceIndex = 12;

const nlohmann::json* Component(const nlohmann::json& object, const std::string& type) {
  for (const nlohmann::json& c : object["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

// A component's fields in a dumped frame; a missing object or component fails the test.
const nlohmann::json& Fields(const nlohmann::json& frame, const std::string& path, const std::string& type) {
  static const nlohmann::json none = nlohmann::json::object();
  const nlohmann::json* object = testing::FindObject(frame, path);
  const nlohmann::json* component = object ? Component(*object, type) : nullptr;
  EXPECT_NE(component, nullptr) << path << " has no " << type;
  return component ? (*component)["fields"] : none;
}

bool Active(const nlohmann::json& frame, const std::string& path) {
  const nlohmann::json* object = testing::FindObject(frame, path);
  EXPECT_NE(object, nullptr) << path;
  return object && (*object)["active"].get<bool>();
}

TEST(KartRaceRunTest, EveryBotLapsTheRoadInTwoMinutesAndTheBoardNamesEveryKart) {
  testing::TempDir dir;
  const std::string dump = dir.Path("dump.jsonl");
  // 120 s of game time in frames of 0.1 s, each with five physics steps of 0.02 s.
  auto r = testing::RunTarmac("run " + std::to_string(kKartRaceIndex) + " --frames 1200 --dt 0.1 --dump " + dump +
                                  " --dump-frames last" + testing::IsolatedRun(dir),
                              dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto frames = testing::ReadDump(dump);
  ASSERT_EQ(frames.size(), 1u);
  const nlohmann::json& last = frames.back();
  EXPECT_EQ(last["scene"]["index"], kKartRaceIndex);

  const nlohmann::json* map = testing::FindObject(last, "Map");
  ASSERT_NE(map, nullptr);
  const nlohmann::json& places = (*Component(*map, "WaypointMap"))["fields"]["_places"];
  const nlohmann::json* standings = testing::FindObject(last, "Standings");
  ASSERT_NE(standings, nullptr);
  const std::string text = (*Component(*standings, "TextMesh"))["fields"]["text"];

  int bots = 0;
  for (const nlohmann::json& place : places) {
    const std::string name = place["KartTransform"];
    const nlohmann::json* kart = testing::FindObject(last, name);
    ASSERT_NE(kart, nullptr) << name;
    const nlohmann::json& script = (*Component(*kart, "KartScript"))["fields"];
    if (script["controlType"] == "Bot") {
      ++bots;
      EXPECT_GE(place["Laps"].get<int>(), 1) << name << " has not lapped the road";
    }
    // The road under a kart is where its projection lies; a kart on the road stands on it.
    const float roadHeight = place["Data"]["ClosestPoint"][1];
    EXPECT_GT((*kart)["position"][1].get<float>(), roadHeight - 1.0f) << name << " is below the road";
    EXPECT_NE(text.find(":" + name), std::string::npos) << name << " is missing from: " << text;
  }
  EXPECT_GE(bots, 5);
  EXPECT_EQ(text.rfind("Lap ", 0), 0u) << text;
  for (const nlohmann::json& line : last["log"]) {
    EXPECT_NE(line.get<std::string>().rfind("error", 0), 0u) << line;
  }
}

TEST(KartRaceRunTest, TheAutopilotDrivesThePlayersKartFromTheCountdownToTheEndPanel) {
  testing::TempDir dir;
  const std::string dump = dir.Path("dump.jsonl");
  // Frames of 1/60 s: 2.5 s is the count's "1", 3.5 s just past GO; three laps take the
  // autopilot a little over two minutes, and the run stops at three.
  constexpr int kBound = 3 * 60 * 60;
  std::string frames = "0,150,210";
  for (int f = 600; f < kBound; f += 600) frames += "," + std::to_string(f);
  frames += "," + std::to_string(kBound - 1);
  auto r = testing::RunTarmac("run " + std::to_string(kKartRaceIndex) + " --autopilot --frames " +
                                  std::to_string(kBound) + " --dump " + dump + " --dump-frames " + frames +
                                  testing::IsolatedRun(dir),
                              dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto byFrame = testing::ReadDumpByFrame(dump);
  ASSERT_TRUE(byFrame.count(0) && byFrame.count(150) && byFrame.count(210));
  const nlohmann::json& start = byFrame[0];
  const nlohmann::json& counting = byFrame[150];
  const nlohmann::json& racing = byFrame[210];
  const nlohmann::json& last = byFrame.rbegin()->second;

  const nlohmann::json& places = Fields(last, "Map", "WaypointMap")["_places"];
  ASSERT_EQ(places.size(), 6u);
  // Until GO every kart waits on its grid slot, the player's included though its autopilot is on.
  EXPECT_EQ(Fields(counting, "Canvas/Countdown", "Text")["text"], "1");
  EXPECT_TRUE(Active(counting, "Canvas/Countdown"));
  for (const nlohmann::json& place : places) {
    const std::string name = place["KartTransform"];
    const nlohmann::json* atStart = testing::FindObject(start, name);
    const nlohmann::json* atCount = testing::FindObject(counting, name);
    ASSERT_TRUE(atStart && atCount) << name;
    const nlohmann::json& from = atStart->at("position");
    const nlohmann::json& at = atCount->at("position");
    EXPECT_NEAR(at[0].get<float>(), from[0].get<float>(), 0.1f) << name << " left the grid before GO";
    EXPECT_NEAR(at[2].get<float>(), from[2].get<float>(), 0.1f) << name << " left the grid before GO";
    EXPECT_FALSE(Fields(racing, name, "KartScript")["held"].get<bool>()) << name << " still held after GO";
  }
  EXPECT_EQ(Fields(racing, "Canvas/Countdown", "Text")["text"], "GO!");

  // The player's last lap ends the race before the bound, with the standings on the end panel.
  int finishedBy = 0;
  for (const auto& [frame, dumped] : byFrame) {
    if (Fields(dumped, "Race", "KartRace")["finished"].get<bool>()) {
      finishedBy = frame;
      break;
    }
  }
  ASSERT_NE(finishedBy, 0) << "no finish in " << kBound << " frames; the player is at "
                           << Fields(last, "Player", "Autopilot")["pathDistance"];
  EXPECT_TRUE(Active(last, "Canvas/EndPanel"));
  EXPECT_TRUE(Fields(last, "Player", "KartScript")["held"].get<bool>());
  const int place = Fields(last, "Race", "KartRace")["playerPlace"];
  EXPECT_GE(place, 1);
  EXPECT_LE(place, 6);
  const std::string result = Fields(last, "Canvas/EndPanel/Card/Result", "Text")["text"];
  EXPECT_EQ(result.rfind("You finished ", 0), 0u) << result;
  const std::string standings = Fields(last, "Canvas/EndPanel/Card/Standings", "Text")["text"];
  for (const nlohmann::json& p : places) {
    const std::string name = p["KartTransform"];
    EXPECT_NE(standings.find(". " + name), std::string::npos) << name << " is missing from: " << standings;
    if (name == "Player") {
      EXPECT_EQ(p["Laps"], 3) << "the shipped race is three laps";
      EXPECT_NE(standings.find(std::to_string(place) + ". Player"), std::string::npos) << standings;
    }
  }
}

struct EndButtonCase {
  const char* name;
  const char* button;
  int loads;  // the build index the button moves to
};
void PrintTo(const EndButtonCase& c, std::ostream* os) { *os << c.name; }

class EndPanelButton : public ::testing::TestWithParam<EndButtonCase> {};

// A race of one lap, set as a script sets a field: the autopilot has finished it well before
// 70 s, when the button is pressed.
TEST_P(EndPanelButton, MovesThroughTheScenesLoader) {
  const EndButtonCase& c = GetParam();
  testing::TempDir dir;
  const std::string dump = dir.Path("dump.jsonl");
  constexpr int kPress = 70 * 60;
  const std::string script = dir.Write(
      "script.json", "[ { \"frame\": 0, \"set\": \"Map/WaypointMap._raceLaps\", \"value\": 1 },"
                     "  { \"frame\": " + std::to_string(kPress) + ", \"click\": \"Canvas/EndPanel/Card/" + c.button +
                         "\" } ]");
  auto r = testing::RunTarmac("run " + std::to_string(kKartRaceIndex) + " --autopilot --frames " +
                                  std::to_string(kPress + 200) + " --input " + script + " --dump " + dump +
                                  " --dump-frames " + std::to_string(kPress - 1) + "," + std::to_string(kPress + 199) +
                                  testing::IsolatedRun(dir),
                              dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto byFrame = testing::ReadDumpByFrame(dump);
  const nlohmann::json& before = byFrame[kPress - 1];
  ASSERT_TRUE(Fields(before, "Race", "KartRace")["finished"].get<bool>()) << "one lap not driven by " << kPress;
  EXPECT_EQ(Fields(before, "Map", "WaypointMap")["_places"][0]["Laps"], 1);
  ASSERT_TRUE(Active(before, "Canvas/EndPanel"));
  EXPECT_TRUE(before["loads"].empty());

  const nlohmann::json& loads = byFrame[kPress + 199]["loads"];
  ASSERT_EQ(loads.size(), 1u) << loads;
  EXPECT_EQ(loads[0]["index"], c.loads);
  EXPECT_GE(loads[0]["frame"].get<int>(), kPress);
}

INSTANTIATE_TEST_SUITE_P(Buttons, EndPanelButton,
                         ::testing::Values(EndButtonCase{"RaceAgain", "Again", kKartRaceIndex},
                                           EndButtonCase{"Home", "Home", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarmac
