// The standings board and mini-map: the ranking from the previous frame's records and its ties,
// the standings text and its lap of a race of set length, the leader's dot, dots placed at the karts' projections, the road line,
// dot names, a player with no record, and a road without waypoints.
#include "karts/waypoint_map.h"

#include <gtest/gtest.h>

#include <ostream>

#include "karts/kart_fixture.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text_mesh.h"

namespace tarmac {
namespace {

using test::KartScene;
using nlohmann::json;

// Builds the scene the board needs on top of the road fixture. A test makes its karts, calls Map,
// sets any further fields, and only then runs Frames, because the map reads its setup when it
// starts.
class MapScene : public KartScene {
 public:
  using KartScene::KartScene;

  // Karts are plain objects here: the board only reads where they are.
  GameObject* Kart(const std::string& name, Vector3 at) {
    GameObject* g = engine.CreateGameObject(name);
    g->transform().SetPosition(at);
    return g;
  }
  // The map starts (and runs its first frame) in the next Frames call.
  WaypointMap* Map(const std::vector<std::string>& karts, const std::string& player) {
    text = engine.CreateGameObject("Standings")->AddComponent<TextMesh>();
    // A marker the board would overwrite: finding it intact later shows that the map never wrote
    // the standings.
    text->text = "untouched";
    WaypointMap* map = engine.CreateGameObject("Map")->AddComponent<WaypointMap>();
    json places = json::array();
    // Karts are named by object, and the order of this list is the order of Places(), which also
    // settles ties.
    for (const std::string& k : karts) places.push_back({{"KartTransform", k}, {"Color", {0.2, 0.4, 0.6, 1}}});
    Set(*map, "_splineFormer", road->gameObject().name);
    Set(*map, "_places", places);
    Set(*map, "_text", "Standings");
    Set(*map, "_player", player);
    // Plain white, so a dot showing its place's colour can't have got it from the shared material.
    Set(*map, "_dotsMaterial", {{"color", {1, 1, 1, 1}}, {"lit", false}});
    return map;
  }
  // Reads x alone and dereferences the dot unchecked, so call it only after a frame has run.
  static float DotScale(KartPlace& p) { return p.Dot()->transform().localScale().x; }

  // Null until Map is called.
  TextMesh* text = nullptr;
};

// A closed 10 x 10 square: waypoints (0,0,0), (10,0,0), (10,0,10), (0,0,10).
std::vector<Vector3> Square() { return {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}}; }

// A record as a fresh query would leave it, at a given path distance.
PathIntersectionData At(float pathDistance) {
  return PathIntersectionData({}, nullptr, {}, pathDistance, 0, {}, {}, {}, 0, false);
}

// Entry i of laps and distances belongs to the i-th place: A, B, then C.
struct RankCase {
  const char* name;
  int laps[3];
  float distances[3];
  const char* text;  // the player is A
};
// GoogleTest finds this by argument lookup and prints the case's name in failures instead of raw
// bytes.
void PrintTo(const RankCase& c, std::ostream* os) { *os << c.name; }

class Ranking : public ::testing::TestWithParam<RankCase> {};

TEST_P(Ranking, OrdersByLapsThenDistanceAndTiesToTheLaterPlace) {
  const RankCase& c = GetParam();
  MapScene scene(Square(), 4, true);
  scene.Kart("A", {1, 0, 0});
  scene.Kart("B", {2, 0, 0});
  scene.Kart("C", {3, 0, 0});
  WaypointMap* map = scene.Map({"A", "B", "C"}, "A");
  // Starts the map first, so the records written below replace those of its first frame.
  scene.Frames(1);
  for (int i = 0; i < 3; ++i) {
    map->Places()[static_cast<std::size_t>(i)].Laps = c.laps[i];
    map->Places()[static_cast<std::size_t>(i)].Data = At(c.distances[i]);
  }
  // This frame ranks from the planted records before the karts' real positions refresh them, so
  // distances 1, 2 and 3 don't decide the order.
  scene.Frames(1);
  EXPECT_EQ(scene.text->text, c.text);
}

// In the first case C leads on 3 laps despite its distance of 5, then B at 40 beats A at 10. In
// the second, A and B tie on 1 lap at 7 and B, listed later, goes first; C's 30 can't make up for
// its missing lap. Case names become test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Records, Ranking,
    ::testing::Values(RankCase{"LapsFirstThenDistance", {2, 2, 3}, {10, 40, 5}, "Lap: 2\n1:C\n2:B\n3:A"},
                      RankCase{"EqualRecordsPutTheLaterPlaceFirst", {1, 1, 0}, {7, 7, 30}, "Lap: 1\n1:B\n2:A\n3:C"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LapLineCase {
  const char* name;
  int raceLaps;
  int laps;
  const char* line;
};
void PrintTo(const LapLineCase& c, std::ostream* os) { *os << c.name; }

class LapLine : public ::testing::TestWithParam<LapLineCase> {};

TEST_P(LapLine, ReadsTheLapBeingDrivenOfTheRacesLaps) {
  const LapLineCase& c = GetParam();
  MapScene scene(Square(), 4, true);
  scene.Kart("A", {1, 0, 0});
  WaypointMap* map = scene.Map({"A"}, "A");
  scene.Set(*map, "_raceLaps", c.raceLaps);
  scene.Frames(1);
  // Planted between frames as in the ranking test, since the text shows the record as it stood
  // before the frame.
  map->Places()[0].Laps = c.laps;
  scene.Frames(1);
  EXPECT_EQ(scene.text->text, std::string(c.line) + "\n1:A");
}

// The lap shown is laps + 1 held within 1 to the race's laps: 2 gives 3/3, 3 would give 4 but
// stays at 3/3, and -1 would give 0 but shows 1/3. With 0 race laps the raw count is printed in
// the other format.
INSTANTIATE_TEST_SUITE_P(
    Laps, LapLine,
    ::testing::Values(LapLineCase{"BeforeTheFirstCrossing", 3, 0, "Lap 1/3"},
                      LapLineCase{"OnTheLastLap", 3, 2, "Lap 3/3"},
                      LapLineCase{"DoneStaysOnTheLast", 3, 3, "Lap 3/3"},
                      LapLineCase{"BackwardsOverTheLineIsStillTheFirst", 3, -1, "Lap 1/3"},
                      LapLineCase{"ARaceWithoutEndCountsTheLaps", 0, 2, "Lap: 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaypointMapTest, AKartThatTakesTheLeadGrowsOneFrameLater) {
  MapScene scene(Square(), 4, true);
  GameObject* a = scene.Kart("A", {0, 0, 1});  // on the closing side, just before the start line
  scene.Kart("B", {5, 0, 0});
  WaypointMap* map = scene.Map({"A", "B"}, "A");
  scene.Frames(1);
  // Without this lap A would lead, being near 39 on the 40 long loop against B's 5.
  map->Places()[1].Laps = 1;  // B is a lap ahead at distance 5
  scene.Frames(1);
  // These references are read again after later frames, so the entries must stay where they are in
  // memory.
  KartPlace& pa = map->Places()[0];
  KartPlace& pb = map->Places()[1];
  EXPECT_FLOAT_EQ(MapScene::DotScale(pb), WaypointMap::kLeaderDotScale);
  EXPECT_FLOAT_EQ(MapScene::DotScale(pa), WaypointMap::kDotScale);

  // The distance falls from about 39 to 8, which counts as a forward crossing and adds a lap.
  a->transform().SetPosition({8, 0, 0});  // across the line, ahead of B
  scene.Frames(1);
  EXPECT_EQ(pa.Laps, 1);
  EXPECT_FLOAT_EQ(MapScene::DotScale(pa), WaypointMap::kDotScale) << "ranked from last frame's records";
  // Now the refreshed records are ranked: both have 1 lap, and A's 8 beats B's 5.
  scene.Frames(1);
  EXPECT_FLOAT_EQ(MapScene::DotScale(pa), WaypointMap::kLeaderDotScale);
  EXPECT_FLOAT_EQ(MapScene::DotScale(pb), WaypointMap::kDotScale);
  EXPECT_EQ(scene.text->text, "Lap: 1\n1:A\n2:B");

  // The reverse jump, from 8 to about 39, takes the lap off again.
  a->transform().SetPosition({0, 0, 1});  // back across the line: the lap is lost
  scene.Frames(1);
  EXPECT_EQ(pa.Laps, 0);
}

TEST(WaypointMapTest, DotsStandAtTheKartsProjectionsAndCarryTheirNames) {
  MapScene scene({{0, 0, 6}, {10, 0, 6}}, 2);
  scene.Kart("Kart1", {5, 2, 7});
  WaypointMap* map = scene.Map({"Kart1"}, "Kart1");
  scene.Frames(1);
  KartPlace& place = map->Places()[0];
  ASSERT_TRUE(place.Dot());
  EXPECT_EQ(place.Dot()->name, "Kart1LR");
  EXPECT_EQ(place.Dot()->transform().parent(), &map->transform());
  // The kart at (5, 2, 7) projects to (5, 0, 6) on the road; world z becomes the map's y, and
  // height is dropped.
  EXPECT_TRUE(test::Near(place.Dot()->transform().localPosition(), {5, 6, 0}));
  const MeshRenderer* dot = place.Dot()->GetComponent<MeshRenderer>();
  ASSERT_TRUE(dot->material);
  EXPECT_EQ(dot->material, place.Material());
  EXPECT_EQ(dot->material->color, Color(0.2f, 0.4f, 0.6f, 1)) << "the place's colour on its own copy";
}

TEST(WaypointMapTest, TheRoadLineClosesOnItsFirstPointInTheMapPlane) {
  MapScene scene({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, 3);
  // Checks the fixture's waypoints first, so a mismatch further down points at the line and not at
  // the road.
  ASSERT_TRUE(test::Near(scene.W(1), {10, 0, 0}));
  ASSERT_TRUE(test::Near(scene.W(2), {10, 0, 10}));
  scene.Kart("A", {0, 0, 0});
  WaypointMap* map = scene.Map({"A"}, "A");
  scene.Frames(1);
  const LineRenderer* line = map->GetComponent<LineRenderer>();
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->useWorldSpace);
  // Three waypoints and the first repeated; (10, 0, 10) becomes (10, 10, 0) in the map's own
  // space.
  const std::vector<Vector3> expected{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}};
  ASSERT_EQ(line->positions.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(test::Near(line->positions[i], expected[i])) << i;
}

TEST(WaypointMapTest, APlayerWithNoRecordNeverWritesTheText) {
  MapScene scene(Square(), 4, true);
  scene.Kart("A", {1, 0, 0});
  scene.Kart("Someone Else", {1, 0, 0});
  // The player exists in the scene but isn't among the places, so there is no record to take a lap
  // from.
  scene.Map({"A"}, "Someone Else");
  scene.Frames(3);
  EXPECT_EQ(scene.text->text, "untouched");
}

TEST(WaypointMapTest, ARoadWithoutWaypointsDrawsNothingAndSaysSoOnce) {
  MapScene scene(Square(), 0, true);
  scene.Kart("A", {1, 0, 0});
  WaypointMap* map = scene.Map({"A"}, "A");
  // Several frames, so a message repeated on each one would show up in the count below.
  scene.Frames(5);
  EXPECT_TRUE(map->GetComponent<LineRenderer>()->positions.empty());
  // The dot object is still made; only its renderer is off.
  EXPECT_FALSE(map->Places()[0].Dot()->GetComponent<MeshRenderer>()->enabled());
  EXPECT_EQ(scene.LogLinesWith("the road has no waypoints; the map draws nothing"), 1);
  EXPECT_EQ(map->Places()[0].Laps, 0);
}

}  // namespace
}  // namespace tarmac
