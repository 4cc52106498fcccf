// Riding along the waypoints: fractions of a segment, turning about, the open end, several
// waypoints in one frame, and splines that cannot be ridden.
#include "waypoints/waypoint_rider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/reflection_json.h"
#include "waypoints/path_fixture.h"

namespace tarmac {
namespace {

using test::Near;
using test::PathScene;

constexpr double kDt = 0.1;

class Riding : public ::testing::Test {
 protected:
  // Open: waypoints at x = 0, 10, 20, 30, 40. Closed: x = 0, 10, 20, 30 and back to 0.
  explicit Riding(bool closed = false)
      : scene(closed ? test::PathShape{test::NodesAlongX(5), 4, false, true} : test::PathShape{test::NodesAlongX(5), 5}) {}

  WaypointRider* Place(Vector3 at, float speed) {
    GameObject* g = scene.engine.CreateGameObject("Rider");
    g->transform().SetPosition(at);
    auto* rider = g->AddComponent<WaypointRider>();
    rider->SetSpeed(speed);
    rider->SetSplineFormer(scene.spline);
    return rider;
  }
  float X(WaypointRider* r) { return r->transform().position().x; }
  float Part(WaypointRider* r) { return ReadField(*r, "_partToNextNode").get<float>(); }
  // The current waypoint's number as the dump prints it, -1 for none.
  int Current(WaypointRider* r) {
    auto text = ReadField(*r, "_currentWaypoint");
    return text.is_string() && text != "null" ? std::stoi(text.get<std::string>()) : -1;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.engine.Step(kDt);
  }

  PathScene scene;
};

class RidingClosed : public Riding {
 protected:
  RidingClosed() : Riding(true) {}
};

TEST_F(RidingClosed, AdvancesByASteadyFractionAndPassesAWaypointEveryTwentyFrames) {
  WaypointRider* rider = Place({0, 0, 0}, 5);
  Frames(10);
  EXPECT_NEAR(X(rider), 5, 1e-4f);
  EXPECT_NEAR(Part(rider), 0.5f, 1e-5f);
  Frames(9);
  EXPECT_EQ(rider->NextWaypoint(), scene.W(1));
  Frames(2);
  EXPECT_EQ(rider->NextWaypoint(), scene.W(2));
  EXPECT_NEAR(X(rider), 10.5f, 1e-3f);
  Frames(40);
  EXPECT_EQ(Current(rider), 3);
  // The closing segment runs 30 units back to waypoint 0: the same fraction per frame of its
  // length takes three times as many frames. Then the rider goes round again.
  Frames(30);
  EXPECT_EQ(Current(rider), 3);
  EXPECT_GT(X(rider), 10);
  EXPECT_LT(X(rider), 20);
  Frames(40);
  EXPECT_EQ(Current(rider), 0);
  EXPECT_GT(X(rider), 4);
  EXPECT_LT(X(rider), 6.6f);
}

struct StartCase {
  const char* name;
  float speed;
  float part;      // fraction after Initialize
  float xAfterOne; // position after the first frame
};

class RiderStart : public Riding, public ::testing::WithParamInterface<StartCase> {};

// Placed 3 units past waypoint 1 on the segment towards waypoint 2.
TEST_P(RiderStart, AttachesToTheClosestWaypoint) {
  const StartCase& c = GetParam();
  WaypointRider* rider = Place({13, 0, 0}, c.speed);
  scene.engine.Step(0);  // Start runs before the first frame moves anything
  EXPECT_EQ(Current(rider), 1);
  ASSERT_NEAR(Part(rider), c.part, 1e-5f);
  scene.engine.Step(kDt);
  EXPECT_NEAR(X(rider), c.xAfterOne, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RiderStart,
                         ::testing::Values(StartCase{"Forwards", 2, 0.3f, 13.2f},
                                           // Behind the segment towards waypoint 0, so no progress on it.
                                           StartCase{"Backwards", -2, 0, 9.8f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TurnCase {
  const char* name;
  float newSpeed;
  int current;
  float part;
  float x;
};

class RiderTurn : public Riding, public ::testing::WithParamInterface<TurnCase> {};

// At fraction 0.32 between waypoints 1 and 2, then the speed changes.
TEST_P(RiderTurn, KeepsItsPlaceOnTheSegment) {
  const TurnCase& c = GetParam();
  WaypointRider* rider = Place({13, 0, 0}, 2);
  Frames(1);
  ASSERT_NEAR(X(rider), 13.2f, 1e-4f);
  rider->SetSpeed(c.newSpeed);
  Frames(1);
  EXPECT_EQ(Current(rider), c.current);
  EXPECT_NEAR(Part(rider), c.part, 1e-5f);
  EXPECT_NEAR(X(rider), c.x, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RiderTurn,
                         ::testing::Values(TurnCase{"Reverse", -2, 2, 0.70f, 13.0f},
                                           // Zero counts as backwards: the rider turns and stands still.
                                           TurnCase{"Stop", 0, 2, 0.68f, 13.2f},
                                           TurnCase{"Faster", 4, 1, 0.36f, 13.6f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Riding, StoppingAndGoingOnTurnsBackWithoutAJump) {
  WaypointRider* rider = Place({13, 0, 0}, 2);
  Frames(1);
  rider->SetSpeed(0);
  Frames(3);
  EXPECT_NEAR(X(rider), 13.2f, 1e-4f);
  rider->SetSpeed(2);
  Frames(1);
  EXPECT_EQ(Current(rider), 1);
  EXPECT_NEAR(Part(rider), 0.34f, 1e-5f);
  EXPECT_NEAR(X(rider), 13.4f, 1e-4f);
}

TEST_F(Riding, StopsShortOfTheOpenEndAndRidesBackFromTheWaypointBefore) {
  WaypointRider* rider = Place({35, 0, 0}, 3);
  Frames(30);
  float stoppedAt = X(rider);
  EXPECT_LT(stoppedAt, 40);
  EXPECT_GT(stoppedAt, 40 - 0.3f);
  EXPECT_EQ(Current(rider), 4);
  EXPECT_FLOAT_EQ(Part(rider), 1);
  EXPECT_EQ(rider->NextWaypoint(), nullptr);
  Frames(5);
  EXPECT_FLOAT_EQ(X(rider), stoppedAt);

  rider->SetSpeed(-3);
  Frames(1);
  EXPECT_EQ(Current(rider), 3);
  EXPECT_NEAR(X(rider), 29.7f, 1e-4f);
}

TEST_F(RidingClosed, PassesSeveralWaypointsInOneFrame) {
  WaypointRider* rider = Place({0, 0, 0}, 250);
  Frames(1);
  EXPECT_EQ(Current(rider), 2);
  EXPECT_NEAR(X(rider), 25, 1e-3f);
}

TEST_F(Riding, ASpeedOutOfAllProportionIsRefused) {
  WaypointRider* rider = Place({0, 0, 0}, 1e12f);
  Frames(1);
  ASSERT_FALSE(scene.engine.log.Lines().empty());
  const std::string& line = scene.engine.log.Lines().back().text;
  EXPECT_EQ(line.rfind("InvalidArgumentError in WaypointRider.Update on 'Rider'", 0), 0u) << line;
  EXPECT_NE(line.find("covers more than a million segments in one frame"), std::string::npos) << line;
  EXPECT_FLOAT_EQ(X(rider), 0);
}

// A rider far from its path starts with a fraction of many segments; once it is 2^24 or more,
// taking 1 off no longer changes the float. The ride still ends on the path in one frame.
struct FarCase {
  const char* name;
  Vector3 at;
  float partToNextNode;  // written after placing, 0 to keep what the start worked out
  int current;           // the waypoint reached, counted in whole laps of 4 segments
};
void PrintTo(const FarCase& c, std::ostream* os) { *os << c.name; }

class FarFromThePath : public RidingClosed, public ::testing::WithParamInterface<FarCase> {};

TEST_P(FarFromThePath, EndsOnThePathInOneFrame) {
  const FarCase& c = GetParam();
  WaypointRider* rider = Place(c.at, 5);
  if (c.partToNextNode > 0) {
    SceneObjectResolver refs(scene.engine);
    WriteField(*rider, "_partToNextNode", c.partToNextNode, refs);
  }
  Frames(1);
  EXPECT_EQ(Current(rider), c.current);
  Vector3 p = rider->transform().position();
  EXPECT_TRUE(p.x >= 0 && p.x <= 30 && p.y == 0 && p.z == 0) << p.x << " " << p.y << " " << p.z;
  EXPECT_TRUE(scene.engine.log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FarFromThePath,
    // 1e8 - 1 = 4 * 24999999 + 3 segments: three past waypoint 0, at the end of the third.
    ::testing::Values(FarCase{"FractionSetFarAhead", {0, 0, 0}, 1e8f, 3},
                      // So far along x that every waypoint is as close in float: the first is
                      // taken, with 1e9 segments ahead of it (1e9 - 1 = 4 * 249999999 + 3).
                      FarCase{"PlacedFarAlongThePath", {1e10f, 0, 0}, 0, 3}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnusableCase {
  const char* name;
  bool hasSpline;
  bool enabled;
  int waypointsNumber;
};

class UnusableSpline : public Riding, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableSpline, LeavesTheRiderStill) {
  const UnusableCase& c = GetParam();
  GameObject* g = scene.engine.CreateGameObject("Rider");
  g->transform().SetPosition({13, 0, 0});
  auto* rider = g->AddComponent<WaypointRider>();
  rider->SetSpeed(5);
  scene.module().Enabled = c.enabled;
  scene.module().WaypointsNumber = c.waypointsNumber;
  if (c.hasSpline) rider->SetSplineFormer(scene.spline);
  Frames(3);
  EXPECT_EQ(rider->NextWaypoint(), nullptr);
  EXPECT_FLOAT_EQ(X(rider), 13);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableSpline,
                         ::testing::Values(UnusableCase{"NoSpline", false, true, 5}, UnusableCase{"Disabled", true, false, 5},
                                           UnusableCase{"OneWaypoint", true, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Riding, AssigningAnotherSplineAttachesAgain) {
  WaypointRider* rider = Place({13, 0, 0}, 2);
  Frames(1);
  PathScene elsewhere({{{0, 0, 100}, {0, 0, 110}, {0, 0, 120}}, 3});
  // Another engine's objects stand in for another spline of the same scene.
  rider->SetSplineFormer(elsewhere.spline);
  EXPECT_EQ(rider->NextWaypoint(), elsewhere.W(1));
  rider->SetSplineFormer(scene.spline);
  EXPECT_EQ(Current(rider), 1);
  Frames(1);
  // Re-attaching does not move the object; the next frame rides on from where it is.
  EXPECT_NEAR(X(rider), 13.4f, 1e-4f);
  rider->SetSplineFormer(scene.spline);  // the same spline: nothing happens
  EXPECT_NEAR(Part(rider), 0.34f, 1e-5f);
}

// Two neighbouring waypoints moved onto one place: the segment between them has no length.
TEST_F(Riding, PassesASegmentWithoutLengthAtOnce) {
  scene.W(2)->Position = scene.W(1)->Position;
  WaypointRider* rider = Place({0, 0, 0}, 5);
  Frames(24);
  // Past waypoint 1 the empty segment to waypoint 2 is skipped, and the ride goes on to 3.
  EXPECT_EQ(Current(rider), 2);
  EXPECT_EQ(rider->NextWaypoint(), scene.W(3));
  EXPECT_GT(X(rider), 11);
  EXPECT_LT(X(rider), 13);
  // The next segment is twice as long, so it takes twice as many frames.
  Frames(40);
  EXPECT_EQ(Current(rider), 3);
}

TEST(RidingAtOnePlace, APathWithoutLengthLeavesTheRiderFinite) {
  const Vector3 place{3, 0, 0};
  for (bool loop : {false, true}) {
    PathScene scene({{place, place, place}, 4, false, loop});
    GameObject* g = scene.engine.CreateGameObject("Rider");
    g->transform().SetPosition({5, 0, 0});
    auto* rider = g->AddComponent<WaypointRider>();
    rider->SetSpeed(4);
    rider->SetSplineFormer(scene.spline);
    for (int i = 0; i < 5; ++i) scene.engine.Step(kDt);
    Vector3 p = rider->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << loop;
    EXPECT_FALSE(scene.engine.log.Contains("Error")) << loop;
  }
}

}  // namespace
}  // namespace tarmac
