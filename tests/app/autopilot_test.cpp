// The autopilot's line: a smooth curve through the road's waypoints, looked up by distance.
#include <gtest/gtest.h>

#include <memory>

#include "app/autopilot.h"
#include "waypoints/waypoint.h"

namespace tarmac {
namespace {

// Waypoints 10 apart along +z, then turning to +x: (0,0,0) (0,0,10) (0,0,20) (10,0,20) (20,0,20).
std::vector<std::shared_ptr<Waypoint>> Corner() {
  const Vector3 points[] = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {10, 0, 20}, {20, 0, 20}};
  std::vector<std::shared_ptr<Waypoint>> out;
  float d = 0;
  for (int i = 0; i < 5; ++i) {
    auto w = std::make_shared<Waypoint>();
    w->Position = points[i];
    if (i) d += (points[i] - points[i - 1]).magnitude();
    w->DistancePosition = d;
    w->Number = i;
    out.push_back(w);
  }
  return out;
}

struct LineCase {
  const char* name;
  float distance;
  Vector3 expected;
};

class AutopilotLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(AutopilotLineTest, PassesThroughTheWaypointsAndStopsAtTheEnds) {
  const Vector3 p = Autopilot::SmoothPointAt(Corner(), GetParam().distance);
  EXPECT_NEAR((p - GetParam().expected).magnitude(), 0, 1e-4f) << p.x << ", " << p.y << ", " << p.z;
}

INSTANTIATE_TEST_SUITE_P(Cases, AutopilotLineTest,
                         ::testing::Values(LineCase{"BeforeTheStart", -5, {0, 0, 0}}, LineCase{"AtTheStart", 0, {0, 0, 0}},
                                           LineCase{"AtAWaypoint", 20, {0, 0, 20}},
                                           LineCase{"HalfWayOnAStraight", 5, {0, 0, 5}},
                                           LineCase{"AtTheEnd", 40, {20, 0, 20}}, LineCase{"PastTheEnd", 55, {20, 0, 20}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutopilotLineTest, TurnsThroughTheCornerWithoutAKink) {
  // At the corner waypoint the curve heads between the two chords, half-way round, where the
  // chain itself turns a right angle at once.
  const auto corner = Corner();
  const Vector3 heading = (Autopilot::SmoothPointAt(corner, 20.1f) - Autopilot::SmoothPointAt(corner, 19.9f)).normalized();
  EXPECT_NEAR(heading.x, 0.7071f, 0.02f);
  EXPECT_NEAR(heading.z, 0.7071f, 0.02f);
}

}  // namespace
}  // namespace tarmac
