// Projection of positions onto the waypoint path: closest waypoint and point, path distance,
// the start-line crossing count and the wrong-way signal.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "waypoints/path_fixture.h"
#include "waypoints/reference_projection.h"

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
void PrintTo(const ProjectionCase& c, std::ostream* os) { *os << c.name; }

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

// One query three ways from the same hint: the record returned, the record updated in place,
// and the plain rule over the waypoint records. All three must agree to the bit.
class AgainstTheReference {
 public:
  explicit AgainstTheReference(const WaypointsModule& module) : module_(module) {}

  void Query(Vector3 p) {
    const PathIntersectionData want = test::ReferenceProjection(module_.Waypoints(), p, queried);
    queried = module_.GetPathIntersectionData(p, queried);
    module_.UpdatePathIntersectionData(p, updated);
    test::ExpectSameRecord(queried, want);
    test::ExpectSameRecord(updated, want);
  }
  // Both records from the same earlier state, e.g. a hint the path no longer lists.
  void Hint(const PathIntersectionData& hint) { queried = updated = hint; }

  PathIntersectionData queried, updated;

 private:
  const WaypointsModule& module_;
};

struct WalkCase {
  const char* name;
  test::PathShape shape;
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

// A circle of radius 100 through 12 nodes.
std::vector<Vector3> Circle() {
  std::vector<Vector3> nodes;
  for (int i = 0; i <= 12; ++i) {
    float a = 2 * Mathf::kPi * (i % 12) / 12;
    nodes.push_back({100 * std::cos(a), 0, 100 * std::sin(a)});
  }
  return nodes;
}

class RandomWalk : public ::testing::TestWithParam<WalkCase> {};

// Random steps near the path, now and then a jump, a fresh start or a position far away, each
// query passing the previous record back as its hint.
TEST_P(RandomWalk, EveryQueryMatchesThePlainRule) {
  test::PathScene scene(GetParam().shape);
  const WaypointsModule& module = scene.module();
  Vector3 lo = module.Waypoints()[0]->Position, hi = lo;
  for (const auto& w : module.Waypoints()) {
    lo = Vector3::Min(lo, w->Position);
    hi = Vector3::Max(hi, w->Position);
  }
  lo -= Vector3{10, 3, 10};
  hi += Vector3{10, 3, 10};
  const float step = std::max(1.0f, 2 * module.PathLength() / static_cast<float>(module.Waypoints().size()));
  std::mt19937 rng(3);
  auto f = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  AgainstTheReference check(module);
  Vector3 p = module.Waypoints()[0]->Position;
  for (int i = 0; i < 2000 && !HasFailure(); ++i) {
    p += Vector3{f(-step, step), f(-0.5f, 0.5f), f(-step, step)};
    p = Vector3::Min(Vector3::Max(p, lo), hi);
    if (i % 97 == 50) p = {f(lo.x, hi.x), f(lo.y, hi.y), f(lo.z, hi.z)};
    if (i % 131 == 70) check.Hint(PathIntersectionData());
    SCOPED_TRACE("step " + std::to_string(i));
    if (i % 157 == 20) {
      // Far off the path, then back where the walk was.
      check.Query(p + Vector3{f(-1e4f, 1e4f), f(-1e4f, 1e4f), f(-1e4f, 1e4f)});
      if (HasFailure()) break;
    }
    check.Query(p);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RandomWalk,
    ::testing::Values(WalkCase{"OpenCurve", {{{0, 0, 0}, {30, 0, 5}, {50, 4, 30}, {20, 0, 60}}, 17}},
                      WalkCase{"ClosedSpline", {{{0, 0, 0}, {40, 0, 0}, {40, 3, 40}, {0, 0, 40}, {0, 0, 0}}, 23, true}},
                      WalkCase{"ClosedByTheModule", {test::NodesAlongX(5), 9, false, true}},
                      WalkCase{"Circuit", {Circle(), 100, true}},
                      WalkCase{"Shifted", {{{0, 0, 0}, {30, 0, 5}, {50, 4, 30}, {20, 0, 60}}, 17, false, false, {2, 1, 0.5f}}},
                      WalkCase{"TwoWaypoints", {{{0, 0, 0}, {10, 0, 3}}, 2}},
                      WalkCase{"TwoWaypointsClosed", {{{0, 0, 0}, {10, 0, 3}}, 2, false, true}},
                      // Three waypoints: every hint lies at an end of the list.
                      WalkCase{"ThreeWaypoints", {{{0, 0, 0}, {10, 0, 3}, {14, 1, 12}}, 3}},
                      WalkCase{"ThreeWaypointsClosed", {{{0, 0, 0}, {10, 0, 3}, {14, 1, 12}}, 3, false, true}},
                      WalkCase{"AtOnePlace", {{{3, 1, 2}, {3, 1, 2}, {3, 1, 2}}, 5, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// Positions at the same distance from two segments, or from a segment and a waypoint, on the
// square and on a straight line whose waypoints sit on whole numbers; each from every hint.
TEST(PathProjection, TiesMatchThePlainRuleFromEveryHint) {
  test::PathScene square(test::Square());
  test::PathScene line({test::NodesAlongX(5), 5});
  struct TieCase {
    test::PathScene* scene;
    Vector3 at;
  };
  const TieCase cases[] = {
      {&square, {9, 0, 1}},    {&square, {1, 0, 1}},    {&square, {9, 0, 9}},  {&square, {1, 0, 9}},
      {&square, {5, 0, 5}},    {&square, {11, 0, -1}},  {&square, {-1, 0, -1}}, {&square, {10, 3, 0}},
      {&square, {0, 2, 0}},    {&square, {5, 0, 0}},    {&square, {5, 0, -7}},  {&line, {10, 3, 0}},
      {&line, {20, 0, 4}},     {&line, {15, 2, 0}},     {&line, {0, 0, 0}},    {&line, {40, 0, 0}},
      {&line, {-5, 0, 0}},     {&line, {45, 0, 0}},
  };
  for (const TieCase& c : cases) {
    const WaypointsModule& module = c.scene->module();
    const int count = static_cast<int>(module.Waypoints().size());
    for (int from = -1; from < count && !HasFailure(); ++from) {
      SCOPED_TRACE(::testing::Message() << "at (" << c.at.x << ", " << c.at.y << ", " << c.at.z << ") from " << from);
      AgainstTheReference check(module);
      // A first query beside waypoint `from` makes it the previous closest one.
      if (from >= 0) check.Query(c.scene->W(from)->Position + Vector3{0, 0.25f, 0});
      check.Query(c.at);
    }
  }
}

// Hints the path no longer lists after a rebuild with fewer waypoints, and waypoints of no path
// at all whose numbers lie before, inside and past the list.
TEST(PathProjection, StaleAndForeignHintsMatchThePlainRule) {
  for (bool loop : {false, true}) {
    test::PathScene scene({{{0, 0, 0}, {30, 0, 5}, {50, 4, 30}, {20, 0, 60}}, 9, false, loop});
    WaypointsModule& module = scene.module();
    std::vector<PathIntersectionData> old;
    for (const auto& w : module.Waypoints())
      old.push_back(module.GetPathIntersectionData(w->Position + Vector3{1, 0, 0}, nullptr, {}));
    module.WaypointsNumber = 4;
    module.RecalculateWaypoints(*scene.spline);
    ASSERT_EQ(module.Waypoints().size(), 4u);

    auto stranger = std::make_shared<Waypoint>();
    std::vector<PathIntersectionData> hints = old;
    for (int number : {-7, -1, 0, 3, 4, 5, 1000}) {
      stranger->Number = number;
      hints.emplace_back(WaypointPair(stranger, stranger), std::make_shared<Waypoint>(*stranger), Vector3{}, 0, 0,
                         Vector3{}, Vector3{}, Vector3{}, 0, false);
      hints.emplace_back(WaypointPair(scene.W(3), scene.W(0)), std::make_shared<Waypoint>(*stranger), Vector3{}, 0, 0,
                         Vector3{}, Vector3{}, Vector3{}, 0, false);
    }
    for (std::size_t h = 0; h < hints.size() && !HasFailure(); ++h) {
      for (Vector3 p : {Vector3{0, 0, 0}, Vector3{25, 1, 20}, Vector3{20, 0, 60}, Vector3{-30, 0, 80}}) {
        SCOPED_TRACE(::testing::Message() << (loop ? "closed" : "open") << ", hint " << h << ", at " << p.x);
        AgainstTheReference check(module);
        check.Hint(hints[h]);
        check.Query(p);
      }
    }
  }
}

}  // namespace
}  // namespace tarmac
