// The kart race through `tarmac run`: two simulated minutes in which every bot completes a lap,
// no kart ends up below the road, and the standings name every kart.
#include <gtest/gtest.h>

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
  EXPECT_EQ(text.rfind("Lap: ", 0), 0u) << text;
  for (const nlohmann::json& line : last["log"]) {
    EXPECT_NE(line.get<std::string>().rfind("error", 0), 0u) << line;
  }
}

}  // namespace
}  // namespace tarmac
