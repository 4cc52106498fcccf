// Projection of positions onto the waypoint path: closest waypoint and point, path distance,
// the start-line crossing count and the wrong-way signal.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "waypoints/path_fixture.h"

namespace tarmac {
namespace {

using test::Near;
using test::PathScene;

struct ProjectionCase {
  const char* name;
  Vector3 query;
  int behind, inFront, closest;  // -1: none
  Vector3 closestPoint;
  float pathDistance, distanceToPath;
  Vector3 projection, vectorToPath, pathDirection;
};

class FreshProjection : public ::testing::TestWithParam<ProjectionCase> {};

// Waypoints at x = 0, 10, 20 on an open path.
TEST_P(FreshProjection, OnAnOpenPath) {
  const ProjectionCase& c = GetParam();
  PathScene scene(test::ThreeWaypoints());
  PathIntersectionData d = scene.module().GetPathIntersectionData(c.query, PathIntersectionData());
  EXPECT_EQ(scene.IndexOf(d.Waypoints.Behind), c.behind);
  EXPECT_EQ(scene.IndexOf(d.Waypoints.InFront), c.inFront);
  EXPECT_EQ(scene.IndexOf(d.ClosestWaypoint), c.closest);
  EXPECT_TRUE(Near(d.ClosestPoint, c.closestPoint));
  EXPECT_FLOAT_EQ(d.PathDistance, c.pathDistance);
  EXPECT_FLOAT_EQ(d.DistanceToPath, c.distanceToPath);
  EXPECT_TRUE(Near(d.Projection, c.projection));
  EXPECT_TRUE(Near(d.VectorToPath, c.vectorToPath));
  EXPECT_TRUE(Near(d.PathDirection, c.pathDirection));
  EXPECT_EQ(d.LoopIncrement, 0);
  EXPECT_FALSE(d.WrongWay);
  EXPECT_FLOAT_EQ(scene.module().GetDistanceAtPoint(c.query), c.pathDistance);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreshProjection,
    ::testing::Values(
        // The foot lies beyond the end of (0, 1), so (1, 2) takes it.
        ProjectionCase{"BeyondTheFirstSegment", {12, 3, 0}, 1, 2, 1, {12, 0, 0}, 12, 3, {2, 0, 0}, {0, -3, 0}, {10, 0, 0}},
        ProjectionCase{"OnTheFirstSegment", {4, 0, -2}, 0, 1, 0, {4, 0, 0}, 4, 2, {4, 0, 0}, {0, 0, 2}, {10, 0, 0}},
        // No segment takes a foot before its start: the closest waypoint itself.
        ProjectionCase{"BeforeTheStart", {-5, 1, 0}, 0, 1, 0, {0, 0, 0}, 0, std::sqrt(26.0f), {0, 0, 0}, {5, -1, 0}, {10, 0, 0}},
        // The last waypoint has no Next.
        ProjectionCase{"PastTheOpenEnd", {25, 0, 0}, 2, -1, 2, {20, 0, 0}, 20, 5, {0, 0, 0}, {-5, 0, 0}, {0, 0, 0}},
        // Right above a waypoint the segments tie with it, and the waypoint wins.
        ProjectionCase{"AboveAWaypoint", {10, 3, 0}, 1, 2, 1, {10, 0, 0}, 10, 3, {0, 0, 0}, {0, -3, 0}, {10, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A position walking around the closed square, passing each result back as the hint.
class SquareWalk : public ::testing::Test {
 protected:
  SquareWalk() : scene(test::Square()) {}

  // Positions along the square's sides, 0.5 apart and 0.3 outside, from path distance `from` to
  // `to` (either way round).
  std::vector<Vector3> Walk(float from, float to) {
    std::vector<Vector3> out;
    float step = to > from ? 0.5f : -0.5f;
    for (float d = from; step > 0 ? d <= to : d >= to; d += step) {
      float s = std::fmod(std::fmod(d, 40.0f) + 40.0f, 40.0f);
      int side = static_cast<int>(s / 10) % 4;
      float along = s - 10.0f * side;
      const Vector3 starts[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
      const Vector3 dirs[] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
      const Vector3 outward[] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
      out.push_back(starts[side] + dirs[side] * along + outward[side] * 0.3f);
    }
    return out;
  }

  struct Tally {
    int plus = 0, minus = 0, wrongWay = 0;
  };
  Tally Run(const std::vector<Vector3>& positions) {
    Tally t;
    for (Vector3 p : positions) {
      data = scene.module().GetPathIntersectionData(p, data);
      t.plus += data.LoopIncrement == 1;
      t.minus += data.LoopIncrement == -1;
      t.wrongWay += data.WrongWay;
    }
    return t;
  }

  PathScene scene;
  PathIntersectionData data;
};

TEST_F(SquareWalk, CrossingTheStartForwardsCountsOncePerLap) {
  Tally t = Run(Walk(25, 105));
  EXPECT_EQ(t.plus, 2);
  EXPECT_EQ(t.minus, 0);
  EXPECT_EQ(t.wrongWay, 0);
  EXPECT_NEAR(data.PathDistance, 25, 0.05f);
}

TEST_F(SquareWalk, CrossingItBackwardsCountsMinusOneAndGoesTheWrongWay) {
  Run(Walk(5, 8));
  Tally t = Run(Walk(8, -12));
  EXPECT_EQ(t.plus, 0);
  EXPECT_EQ(t.minus, 1);
  // Each segment left backwards: (0,1) to (3,0) and (3,0) to (2,3).
  EXPECT_EQ(t.wrongWay, 2);
}

TEST_F(SquareWalk, TheStepOverTheLine) {
  data = scene.module().GetPathIntersectionData({-0.3f, 0, 1}, PathIntersectionData());
  ASSERT_EQ(scene.IndexOf(data.Waypoints.InFront), 0);
  PathIntersectionData over = scene.module().GetPathIntersectionData({1, 0, -0.3f}, data);
  EXPECT_EQ(over.LoopIncrement, 1);
  EXPECT_EQ(scene.IndexOf(over.Waypoints.Behind), 0);
  EXPECT_FALSE(over.WrongWay);
  PathIntersectionData back = scene.module().GetPathIntersectionData({-0.3f, 0, 1}, over);
  EXPECT_EQ(back.LoopIncrement, -1);
  EXPECT_TRUE(back.WrongWay);
  // Without the previous result there is nothing to compare with.
  EXPECT_EQ(scene.module().GetPathIntersectionData({1, 0, -0.3f}, PathIntersectionData()).LoopIncrement, 0);
}

// With a hint only the previous closest waypoint's neighbours are searched.
TEST(PathProjection, AHintKeepsTheSearchNearThePreviousWaypoint) {
  PathScene scene({test::NodesAlongX(6), 6});
  PathIntersectionData start = scene.module().GetPathIntersectionData({1, 0, 0}, PathIntersectionData());
  ASSERT_EQ(scene.IndexOf(start.ClosestWaypoint), 0);
  PathIntersectionData jumped = scene.module().GetPathIntersectionData({41, 0, 0}, start);
  EXPECT_EQ(scene.IndexOf(jumped.ClosestWaypoint), 1);
  PathIntersectionData fresh = scene.module().GetPathIntersectionData({41, 0, 0}, nullptr, {});
  EXPECT_EQ(scene.IndexOf(fresh.ClosestWaypoint), 4);
  EXPECT_FLOAT_EQ(fresh.PathDistance, 41);
}

struct IndexCase {
  int index, closed, open;
};

TEST(PathProjection, NormalizeWaypointIndex) {
  PathScene closed({test::NodesAlongX(5), 5, true});
  PathScene open({test::NodesAlongX(5), 5});
  for (const IndexCase& c : {IndexCase{-1, 4, 0}, IndexCase{7, 2, 4}, IndexCase{0, 0, 0}, IndexCase{5, 0, 4},
                             IndexCase{-6, 4, 0}, IndexCase{3, 3, 3}}) {
    EXPECT_EQ(closed.module().NormalizeWaypointIndex(c.index), c.closed) << c.index;
    EXPECT_EQ(open.module().NormalizeWaypointIndex(c.index), c.open) << c.index;
  }
}

struct ClosestCase {
  const char* name;
  Vector3 query;
  int minIndex, maxIndex;
  int expected;  // -1: none
};

// Two waypoints at the same distance: the first met in the scan wins.
TEST(PathProjection, ClosestWaypointTiesAndRanges) {
  PathScene line(test::ThreeWaypoints());
  PathScene square(test::Square());
  for (const ClosestCase& c : {ClosestCase{"TieOnTheLine", {5, 0, 0}, 0, 2, 0},
                               ClosestCase{"TieFromTheSecond", {5, 0, 0}, 1, 2, 1},
                               ClosestCase{"ClampedRange", {19, 0, 0}, -5, 1, 1},
                               ClosestCase{"EmptyRange", {5, 0, 0}, 2, 1, -1}}) {
    EXPECT_EQ(line.IndexOf(line.module().GetClosestWaypoint(c.query, c.minIndex, c.maxIndex)), c.expected) << c.name;
  }
  // On a closed path the range wraps: -1 .. 1 meets waypoint 3 before waypoint 0.
  for (const ClosestCase& c : {ClosestCase{"WrappedTie", {0, 0, 5}, -1, 1, 3},
                               ClosestCase{"PlainTie", {0, 0, 5}, 0, 3, 0},
                               ClosestCase{"ManyTurns", {9, 0, 9}, -400, 1000000, 2}}) {
    EXPECT_EQ(square.IndexOf(square.module().GetClosestWaypoint(c.query, c.minIndex, c.maxIndex)), c.expected) << c.name;
  }
  EXPECT_EQ(line.IndexOf(line.module().GetClosestWaypoint(Vector3{14, 0, 0})), 1);
  EXPECT_EQ(line.IndexOf(line.module().GetClosestWaypoint(line.spline->transform())), 0);
}

TEST(PathProjection, APositionWithoutAFiniteDistanceIsRefused) {
  PathScene scene(test::ThreeWaypoints());
  EXPECT_THROW(scene.module().GetPathIntersectionData({NAN, 0, 0}, nullptr, {}), InvalidArgumentError);
  EXPECT_THROW(scene.module().GetPathIntersectionData({1e30f, 0, 0}, nullptr, {}), InvalidArgumentError);
}

}  // namespace
}  // namespace tarmac

namespace tarmac {
namespace {

// The in-place update against the query that returns a new record, on open and closed paths
// walked by random steps (now and then a jump, or a fresh start): the same record every time.
TEST(PathProjection, UpdatingInPlaceGivesTheSameRecordAsTheQuery) {
  std::mt19937 rng(3);
  auto f = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  const test::PathShape shapes[] = {
      {{{0, 0, 0}, {30, 0, 5}, {50, 4, 30}, {20, 0, 60}}, 17},
      {{{0, 0, 0}, {40, 0, 0}, {40, 3, 40}, {0, 0, 40}, {0, 0, 0}}, 23, true},
      {test::NodesAlongX(5), 9, false, true},
  };
  for (const test::PathShape& shape : shapes) {
    test::PathScene scene(shape);
    const WaypointsModule& module = scene.module();
    PathIntersectionData queried, updated;
    Vector3 p{0, 0, 0};
    for (int step = 0; step < 400; ++step) {
      p += {f(-3, 3), f(-0.5f, 0.5f), f(-3, 3)};
      p = {Mathf::Clamp(p.x, -10.0f, 60.0f), p.y, Mathf::Clamp(p.z, -10.0f, 60.0f)};
      if (step % 97 == 50) p = {f(-10, 60), 0, f(-10, 60)};
      if (step % 131 == 70) queried = updated = PathIntersectionData();
      queried = module.GetPathIntersectionData(p, queried);
      module.UpdatePathIntersectionData(p, updated);
      SCOPED_TRACE("step " + std::to_string(step));
      ASSERT_EQ(updated.Waypoints.Behind, queried.Waypoints.Behind);
      ASSERT_EQ(updated.Waypoints.InFront, queried.Waypoints.InFront);
      ASSERT_EQ(updated.ClosestWaypoint, queried.ClosestWaypoint);
      ASSERT_EQ(updated.ClosestPoint, queried.ClosestPoint);
      ASSERT_EQ(updated.PathDistance, queried.PathDistance);
      ASSERT_EQ(updated.DistanceToPath, queried.DistanceToPath);
      ASSERT_EQ(updated.Projection, queried.Projection);
      ASSERT_EQ(updated.PathDirection, queried.PathDirection);
      ASSERT_EQ(updated.VectorToPath, queried.VectorToPath);
      ASSERT_EQ(updated.LoopIncrement, queried.LoopIncrement);
      ASSERT_EQ(updated.WrongWay, queried.WrongWay);
    }
  }
}

}  // namespace
}  // namespace tarmac
