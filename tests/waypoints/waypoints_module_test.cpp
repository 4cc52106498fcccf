// Waypoints sampled from a spline: positions, links, distances, shift, reuse of the waypoint
// objects, distance queries on open and closed paths, and the arrows of the debug drawing.
#include <gtest/gtest.h>

#include <cmath>

#include "waypoints/path_fixture.h"

namespace tarmac {
namespace {

using test::Near;
using test::PathScene;

TEST(WaypointsModule, AnOpenPathFromTheSplineSamples) {
  PathScene scene(test::OpenLine());
  const float xs[] = {0, 5, 10};
  ASSERT_EQ(scene.module().Waypoints().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Near(scene.W(i)->Position, {xs[i], 0, 0})) << i;
    EXPECT_FLOAT_EQ(scene.W(i)->DistancePosition, xs[i]) << i;
    EXPECT_EQ(scene.W(i)->Number, i);
  }
  EXPECT_FLOAT_EQ(scene.module().PathLength(), 10);
  EXPECT_FALSE(scene.W(0)->Previous);
  EXPECT_FALSE(scene.W(2)->Next);
  EXPECT_TRUE(scene.W(1)->Next == scene.W(2));
  EXPECT_TRUE(scene.W(1)->Previous == scene.W(0));
}

// A distance along the path with the pair and the point expected for it. The pair is given as list
// indexes so that a case needs no waypoint objects before its scene exists.
struct DistanceCase {
  float distance;
  int behind, inFront;  // -1: none
  Vector3 point;
};

// Checks the pair and the point for the same distance, so the two queries cannot drift apart. The
// distance goes into each failure message because all cases share these lines.
void ExpectDistanceQueries(PathScene& scene, std::initializer_list<DistanceCase> cases) {
  for (const DistanceCase& c : cases) {
    WaypointPair pair = scene.module().GetWaypointsAtDistance(c.distance);
    EXPECT_EQ(scene.IndexOf(pair.Behind), c.behind) << "distance " << c.distance;
    EXPECT_EQ(scene.IndexOf(pair.InFront), c.inFront) << "distance " << c.distance;
    EXPECT_TRUE(Near(scene.module().GetPointAtDistance(c.distance), c.point, 1e-3f)) << "distance " << c.distance;
  }
}

TEST(WaypointsModule, DistancesOnAnOpenPathAreClamped) {
  PathScene scene(test::OpenLine());
  // A distance equal to a waypoint's own puts that waypoint Behind: 5 gives {1;2}. At the end, 10
  // leaves waypoint 2 Behind with nothing in front. -3 gives the same result as 0, and 12 the same
  // as 10.
  ExpectDistanceQueries(scene, {{0, 0, 1, {0, 0, 0}},
                                {5, 1, 2, {5, 0, 0}},
                                {7, 1, 2, {7, 0, 0}},
                                {10, 2, -1, {10, 0, 0}},
                                {-3, 0, 1, {0, 0, 0}},
                                {12, 2, -1, {10, 0, 0}}});
  // The part is a fraction of the whole length: 0.7 of 10 is 7, past waypoint 1 at 5 and short of
  // waypoint 2 at 10.
  WaypointPair half = scene.module().GetWaypointsAtPart(0.7f);
  EXPECT_EQ(scene.IndexOf(half.Behind), 1);
}

TEST(WaypointsModule, DistancesOnAClosedPathWrap) {
  PathScene scene(test::Square());
  ASSERT_EQ(scene.module().Waypoints().size(), 4u);
  const Vector3 corners[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(scene.W(i)->Position, corners[i], 1e-3f)) << i;
  // The length includes the closing side, so it is one side more than the last waypoint's
  // distance: 30 + 10 = 40.
  EXPECT_NEAR(scene.module().PathLength(), 40, 1e-3f);
  EXPECT_NEAR(scene.W(3)->DistancePosition, 30, 1e-3f);
  EXPECT_TRUE(scene.W(3)->Next == scene.W(0));
  EXPECT_TRUE(scene.W(0)->Previous == scene.W(3));
  // Whole laps of 40 are added or taken off until the distance falls in the path: -5 + 40 = 35, 45
  // - 40 = 5 and -85 + 3 * 40 = 35. Exactly 40 becomes 0, so it gives waypoint 0 Behind and not
  // waypoint 3.
  ExpectDistanceQueries(scene, {{35, 3, 0, {0, 0, 5}},
                                {-5, 3, 0, {0, 0, 5}},
                                {45, 0, 1, {5, 0, 0}},
                                {40, 0, 1, {0, 0, 0}},
                                {20, 2, 3, {10, 0, 10}},
                                {-85, 3, 0, {0, 0, 5}}});
}

TEST(WaypointsModule, TheModulesLoopClosesAnOpenSplineWithAStraightSide) {
  // With a closed module the last waypoint stops short of the spline's end: two waypoints over 10
  // units lie at 0 and 5. The straight side back adds 5, for a length of 10, and distance 7.5 is
  // halfway back along it, at x = 2.5.
  PathScene scene({{{0, 0, 0}, {10, 0, 0}}, 2, false, true});
  ASSERT_EQ(scene.module().Waypoints().size(), 2u);
  EXPECT_TRUE(Near(scene.W(1)->Position, {5, 0, 0}));
  EXPECT_FLOAT_EQ(scene.module().PathLength(), 10);
  EXPECT_TRUE(Near(scene.module().GetPointAtDistance(7.5f), {2.5f, 0, 0}));
}

struct CountCase {
  int requested;
  bool loop;
  int expected;
};

// The count is held between 2 and 100, on open and closed splines alike. The corrected number must
// also appear in WaypointsNumber, so the setting and the size of the list agree.
TEST(WaypointsModule, TheCountIsClampedAndWrittenBack) {
  for (const CountCase& c : {CountCase{1, false, 2}, CountCase{500, false, 100}, CountCase{7, false, 7},
                             CountCase{1, true, 2}, CountCase{500, true, 100}, CountCase{7, true, 7}}) {
    test::PathShape shape = test::Square();
    shape.waypoints = c.requested;
    shape.splineLoop = c.loop;
    PathScene scene(shape);
    EXPECT_EQ(scene.module().WaypointsNumber, c.expected) << c.requested;
    EXPECT_EQ(scene.module().Waypoints().size(), static_cast<std::size_t>(c.expected)) << c.requested;
  }
}

struct ShiftCase {
  const char* name;
  Vector3 along;  // the path's direction
  Vector3 shift;
  Vector3 offset;
};
// GoogleTest finds this overload through the namespace of ShiftCase, so it has to stay beside the
// type. It prints the name instead of the raw bytes of the struct.
void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.name; }

class WaypointShift : public ::testing::TestWithParam<ShiftCase> {};

// The shift is applied in the path's own frame: x to the right, y up, z forward.
TEST_P(WaypointShift, MovesEveryWaypointInThePathsFrame) {
  const ShiftCase& c = GetParam();
  // The two scenes differ in the shift alone, so subtracting their positions leaves just the
  // offset it caused.
  test::PathShape plain{{Vector3{}, c.along * 10, c.along * 20}, 3};
  test::PathShape shifted = plain;
  shifted.shift = c.shift;
  PathScene a(plain), b(shifted);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(b.W(i)->Position - a.W(i)->Position, c.offset)) << "waypoint " << i;
}

// Right is up crossed with forward. Along +x that is (0, 0, -1), and along -x it is (0, 0, 1), so
// a shift of 2 to the right moves the waypoints by +2 in z.
INSTANTIATE_TEST_SUITE_P(Cases, WaypointShift,
                         ::testing::Values(ShiftCase{"RightOfForward", {0, 0, 1}, {1, 0, 0}, {1, 0, 0}},
                                           ShiftCase{"UpOfForward", {0, 0, 1}, {0, 2, 0}, {0, 2, 0}},
                                           ShiftCase{"AheadOfForward", {0, 0, 1}, {0, 0, 3}, {0, 0, 3}},
                                           ShiftCase{"RightOfPlusX", {1, 0, 0}, {1, 0, 0}, {0, 0, -1}},
                                           ShiftCase{"RightOfMinusX", {-1, 0, 0}, {2, 0, 0}, {0, 0, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaypointsModule, RecalculationKeepsTheWaypointObjects) {
  test::PathShape shape{test::NodesAlongX(5), 5};
  PathScene scene(shape);
  // This copy shares ownership of all five waypoints. It keeps the dropped ones alive, so their
  // addresses cannot be reused and the comparisons with new objects below mean something.
  std::vector<std::shared_ptr<Waypoint>> before = scene.module().Waypoints();

  scene.module().WaypointsNumber = 3;
  scene.spline->FullMeshRebuild();
  ASSERT_EQ(scene.module().Waypoints().size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(scene.W(i), before[i]) << i;
  // Waypoint 2 had a Next while there were five, so shrinking has to cut that link. It also moves
  // from x = 20 to the end at 40.
  EXPECT_FALSE(scene.W(2)->Next);
  EXPECT_TRUE(Near(scene.W(2)->Position, {40, 0, 0}));
  // A dropped waypoint is no longer listed but lives on for whoever still holds it.
  EXPECT_TRUE(Near(before[4]->Position, {40, 0, 0}));

  scene.module().WaypointsNumber = 6;
  scene.spline->FullMeshRebuild();
  ASSERT_EQ(scene.module().Waypoints().size(), 6u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(scene.W(i), before[i]) << i;
  // The dropped objects are not taken back: the new entries are new objects.
  for (int i = 3; i < 6; ++i)
    for (auto& old : before) EXPECT_NE(scene.W(i), old) << i;
  EXPECT_TRUE(scene.W(2)->Next == scene.W(3));
}

TEST(WaypointsModule, ADisabledModuleHasAnEmptyPath) {
  PathScene scene(test::ThreeWaypoints());
  // Taken while the path still exists, then passed as both hints below: a waypoint held from
  // earlier must not find its way into the result of an empty path.
  std::shared_ptr<Waypoint> held = scene.W(1);
  scene.module().Enabled = false;
  scene.spline->FullMeshRebuild();
  const WaypointsModule& m = scene.module();
  EXPECT_TRUE(m.Waypoints().empty());
  EXPECT_EQ(m.GetWaypointsAtDistance(5).ToString(), "{null;null}");
  EXPECT_EQ(m.GetPointAtDistance(5), Vector3::zero());
  EXPECT_EQ(m.GetClosestWaypoint(Vector3{1, 0, 0}), nullptr);
  EXPECT_EQ(m.GetPathIntersectionData({1, 2, 3}, held, {held, held}).ToString(), PathIntersectionData().ToString());
  EXPECT_EQ(m.GetDistanceAtPoint({1, 2, 3}), 0);
}

struct OnePlaceCase {
  const char* name;
  bool splineLoop, moduleLoop;
};
void PrintTo(const OnePlaceCase& c, std::ostream* os) { *os << c.name; }

class PathAtOnePlace : public ::testing::TestWithParam<OnePlaceCase> {};

// Every waypoint at one place: distances between them are zero, and no query may divide by
// them.
TEST_P(PathAtOnePlace, GivesThatPlaceForEveryDistance) {
  const Vector3 place{3, 1, 2};
  PathScene scene({{place, place, place, place}, 5, GetParam().splineLoop, GetParam().moduleLoop});
  EXPECT_EQ(scene.module().PathLength(), 0);
  // Infinity and NaN cannot be wrapped or clamped by plain arithmetic into a usable distance, yet
  // they too must give a waypoint and the one place.
  for (float d : {-7.0f, 0.0f, 0.5f, 12.0f, INFINITY, NAN}) {
    EXPECT_TRUE(Near(scene.module().GetPointAtDistance(d), place)) << d;
    EXPECT_TRUE(scene.module().GetWaypointsAtDistance(d).Behind) << d;
  }
  PathIntersectionData data = scene.module().GetPathIntersectionData({4, 1, 2}, nullptr, {});
  EXPECT_TRUE(Near(data.ClosestPoint, place));
  EXPECT_FLOAT_EQ(data.DistanceToPath, 1);
  EXPECT_EQ(data.PathDistance, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathAtOnePlace,
                         ::testing::Values(OnePlaceCase{"Open", false, false}, OnePlaceCase{"ClosedSpline", true, false},
                                           OnePlaceCase{"ClosedModule", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaypointsModule, NeighboursAtOnePlaceGiveThatPlace) {
  PathScene scene({test::NodesAlongX(5), 5});
  // Moved without a rebuild, so the distances stored at sampling, 10 and 20, still differ.
  // Distance 15 therefore falls on a segment whose ends coincide.
  scene.W(2)->Position = scene.W(1)->Position;
  Vector3 p = scene.module().GetPointAtDistance(15);
  EXPECT_TRUE(Near(p, scene.W(1)->Position));
}

// Copies the matching lines in drawing order, which lets the caller tell shaft from barbs by
// index.
std::vector<DebugShape> Lines(const DebugDraw& debug, Color color) {
  std::vector<DebugShape> out;
  for (auto& s : debug.Shapes())
    if (s.kind == DebugShape::Kind::Line && s.color == color) out.push_back(s);
  return out;
}

TEST(WaypointsModule, ArrowsAlongThePathInGreen) {
  PathScene scene({{{0, 0, 0}, {10, 0, 0}}, 2});
  scene.engine.debug.collect = true;
  scene.module().DrawPath = true;
  scene.engine.Step(0.02);
  auto lines = Lines(scene.engine.debug, Color::green());
  // One arrow on an open path of two waypoints: the shaft and two barbs.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(Near(lines[0].a, {0, 0, 0}));
  EXPECT_TRUE(Near(lines[0].b, {10, 0, 0}));
  // Each barb starts at the tip and runs back 0.25 units, 20 degrees off the reversed shaft, in
  // the horizontal plane.
  for (int i : {1, 2}) {
    Vector3 barb = lines[i].b - lines[i].a;
    EXPECT_TRUE(Near(lines[i].a, {10, 0, 0}));
    EXPECT_NEAR(barb.magnitude(), 0.25f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(barb, {-1, 0, 0}), 20, 1e-3f);
    EXPECT_NEAR(barb.y, 0, 1e-6f);
  }
  EXPECT_NEAR(lines[1].b.z, -lines[2].b.z, 1e-6f);
  // Opposite z values alone would also hold if both were zero. The expected offset is 0.25 *
  // sin(20°), about 0.086, so this bound proves the barbs spread.
  EXPECT_GT(std::fabs(lines[1].b.z), 0.05f);

  // The next step must leave no green lines, those collected in the earlier frame included.
  scene.module().DrawPath = false;
  scene.engine.Step(0.02);
  EXPECT_TRUE(Lines(scene.engine.debug, Color::green()).empty());

  // A closed path of four draws four arrows, the closing side included.
  PathScene square(test::Square());
  square.engine.debug.collect = true;
  square.module().DrawPath = true;
  square.engine.Step(0.02);
  // Four arrows of three lines each.
  EXPECT_EQ(Lines(square.engine.debug, Color::green()).size(), 12u);
}

}  // namespace
}  // namespace tarmac
