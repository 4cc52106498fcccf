// The start and end of a kart race: Go releases every kart, the start bindings run before the
// first frame, the race ends when (and only when) the player's kart has driven the board's last
// lap, and the end panel holds the player's place and the standings of that moment.
#include "karts/kart_race.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

#include "karts/kart_fixture.h"
#include "karts/waypoint_map.h"
#include "platform/ui/text.h"
#include "platform/ui/text_mesh.h"

namespace tarmac {
namespace {

using test::KartScene;
using Control = KartScript::ControlType;
using nlohmann::json;

// A closed 10 x 10 square road; karts A (the player), B and C stand on its first side at path
// distances 2, 5 and 8, held as the grid holds them.
class RaceScene : public KartScene {
 public:
  explicit RaceScene(int raceLaps)
      : KartScene({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}}, 4, true) {
    const std::pair<const char*, float> grid[] = {{"A", 2.0f}, {"B", 5.0f}, {"C", 8.0f}};
    for (auto [name, x] : grid) {
      KartScript* kart = AddKart(name, {x, 0, 0}, name == std::string("A") ? Control::Player : Control::Bot, 90);
      kart->held = true;
      karts.push_back(kart);
    }
    board = engine.CreateGameObject("Standings");
    board->AddComponent<TextMesh>();
    map = engine.CreateGameObject("Map")->AddComponent<WaypointMap>();
    json places = json::array();
    for (const char* k : {"A", "B", "C"}) places.push_back({{"KartTransform", k}});
    Set(*map, "_splineFormer", road->gameObject().name);
    Set(*map, "_places", places);
    Set(*map, "_text", "Standings");
    Set(*map, "_player", "A");
    Set(*map, "_raceLaps", raceLaps);

    GameObject* panel = engine.CreateGameObject("End");
    result = engine.CreateGameObject("Result")->AddComponent<Text>();
    standings = engine.CreateGameObject("Lines")->AddComponent<Text>();
    result->transform().SetParent(&panel->transform());
    standings->transform().SetParent(&panel->transform());
    panel->SetActive(false);
    race = engine.CreateGameObject("Race")->AddComponent<KartRace>();
    Set(*race, "map", "Map");
    Set(*race, "endPanel", "End");
    Set(*race, "resultText", "End/Result");
    Set(*race, "standingsText", "End/Lines");
    Set(*race, "hideAtFinish", json::array({"Standings"}));
  }
  void Laps(int a, int b, int c) {
    map->Places()[0].Laps = a;
    map->Places()[1].Laps = b;
    map->Places()[2].Laps = c;
  }
  bool PanelUp() { return race->endPanel->activeSelf(); }

  std::vector<KartScript*> karts;
  GameObject* board = nullptr;  // the live standings text
  WaypointMap* map = nullptr;
  KartRace* race = nullptr;
  Text* result = nullptr;
  Text* standings = nullptr;
};

TEST(KartRaceTest, GoReleasesEveryKartAndTheStartBindingsRunBeforeTheFirstFrame) {
  RaceScene scene(3);
  scene.Set(*scene.race, "onStart", json::array({{{"target", "Race"}, {"call", "KartRace.Go"}}}));
  for (KartScript* kart : scene.karts) ASSERT_TRUE(kart->held);
  scene.Frames(1);
  EXPECT_TRUE(scene.race->started);
  for (KartScript* kart : scene.karts) EXPECT_FALSE(kart->held) << kart->gameObject().name;
}

struct EndCase {
  const char* name;
  int raceLaps;
  int playerLaps;
  bool over;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class RaceEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(RaceEnd, ComesWhenThePlayerHasDrivenTheLastLap) {
  const EndCase& c = GetParam();
  RaceScene scene(c.raceLaps);
  scene.Frames(1);
  scene.Laps(c.playerLaps, c.playerLaps + 1, c.playerLaps + 1);  // the bots are further on
  scene.Frames(2);
  EXPECT_EQ(scene.race->finished, c.over);
  EXPECT_EQ(scene.PanelUp(), c.over);
}

INSTANTIATE_TEST_SUITE_P(Laps, RaceEnd,
                         ::testing::Values(EndCase{"OnTheLastLap", 3, 2, false}, EndCase{"LastLapDriven", 3, 3, true},
                                           EndCase{"OneLapRace", 1, 1, true},
                                           EndCase{"ARaceWithoutEndNeverEnds", 0, 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KartRaceTest, TheEndPanelKeepsThePlaceAndStandingsOfThePlayersFinish) {
  RaceScene scene(3);
  KartScript* player = scene.karts[0];
  player->Release();
  scene.Frames(1);
  // B finished the race before A; C is a lap down but further along the road.
  scene.Laps(3, 3, 2);
  scene.Frames(1);
  ASSERT_TRUE(scene.race->finished);
  EXPECT_EQ(scene.race->playerPlace, 2);
  EXPECT_EQ(scene.result->text, "You finished 2nd");
  EXPECT_EQ(scene.standings->text, "1. B\n2. A\n3. C");
  EXPECT_TRUE(player->held) << "the player's kart stops with the race";
  EXPECT_TRUE(scene.PanelUp());
  EXPECT_FALSE(scene.board->activeSelf()) << "the live board goes with the race";

  scene.Laps(3, 3, 4);  // C comes round after the player's finish
  scene.Frames(2);
  EXPECT_EQ(scene.standings->text, "1. B\n2. A\n3. C");
  EXPECT_EQ(scene.result->text, "You finished 2nd");
}

TEST(KartRaceTest, OrdinalsOfPlaces) {
  const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                               {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                               {22, "22nd"}, {101, "101st"}, {111, "111th"}};
  for (auto [n, text] : cases) EXPECT_EQ(KartRace::Ordinal(n), text) << n;
}

}  // namespace
}  // namespace tarmac
