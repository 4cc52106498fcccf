// The race levels' road edges as a car meets them: a car standing on the grass just beside the
// road, wherever no guard rail keeps it off, drives back onto the asphalt at a crawl. A lip at
// the kerb or a bank the wheels cannot climb would hold it at the edge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "driving/steering_wheel.h"
#include "driving/vehicle_camera.h"
#include "flow/progress_keys.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/vehicle/vehicle_controller.h"
#include "spline/spline_former.h"
#include "lofting/lofting_group.h"
#include "platform/render/mesh_filter.h"
#include "waypoints/waypoints_module.h"

namespace tarmac {
namespace {

struct EdgeCase {
  int buildIndex;
  int car;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << "car " << c.car << " on build index " << c.buildIndex; }

constexpr float kDt = 0.02f;
constexpr float kBesideRoad = 6.5f;   // m from the centre line: on the grass, clear of the kerb
constexpr float kTowardRoad = 25;     // degrees the car points in toward the road
constexpr float kCrawl = 8;           // km/h it keeps to
constexpr float kSecondsAllowed = 8;  // at a crawl, 6.5 m across at 25 degrees takes about 4 s

class RoadEdgesTest : public ::testing::TestWithParam<EdgeCase> {
 protected:
  void SetUp() override {
    Autopilot::engaged = false;
    SteeringWheel::axis = 0;
    engine_.prefs().SetInt(progress::kCurrentCar, GetParam().car);
    scenes().LoadBuildList(std::string(TARMAC_SOURCE_DIR) + "/content/build.json");
    scenes().LoadSceneNow(GetParam().buildIndex);
    engine_.Step(kDt);  // the car is spawned and the road rebuilt; the physics sees them after that
    engine_.Step(kDt);
    camera_ = engine_.FindObjectOfType<VehicleCamera>();
    road_ = engine_.FindObjectOfType<SplineFormer>();
    if (!camera_ || !camera_->target || !road_) throw std::runtime_error("the level has no car or no road");
    camera_->Release_Car();  // as the start's GO does
  }
  SceneManager& scenes() { return SceneManager::Of(engine_); }
  Physics& physics() { return Physics::Of(engine_); }

  GameObject* Hit(Vector3 from, Vector3 direction, float reach) {
    RaycastHit hit;
    // The car's own layer is left out by starting the rays clear of it; nothing else is.
    if (!physics().Raycast(from, direction, hit, reach)) return nullptr;
    return hit.gameObject;
  }
  float SurfaceBelow(Vector3 p) {
    RaycastHit hit;
    if (!physics().Raycast(p + Vector3{0, 30, 0}, Vector3{0, -1, 0}, hit, 60)) return p.y;
    return hit.point.y;
  }
  bool OverAsphalt() {
    GameObject* below = Hit(camera_->target->position() + Vector3{0, 0.15f, 0}, Vector3{0, -1, 0}, 2.0f);
    return below == &road_->gameObject();
  }
  // Whether a guard rail runs within 40 m along the road of the point at `fraction` of its length.
  bool NearGuardRail(float fraction) {
    const float margin = 40 / road_->SplineLength();
    for (const auto& group : road_->LoftingGroups) {
      const bool rail = group->MeshFilter && group->MeshFilter->gameObject().name.rfind("Guard Rail", 0) == 0;
      if (rail && fraction > group->StartPosition - margin && fraction < group->EndPosition + margin) return true;
    }
    return false;
  }

  // Puts the car at rest at `place`, heading `yaw`, and drives it on at a crawl with the wheel
  // straight. True once it stands over the asphalt.
  bool DrivesOntoTheRoad(Vector3 place, float yaw) {
    Transform& car = *camera_->target;
    car.SetPositionAndRotation(place, Quaternion::Euler(0, yaw, 0));
    camera_->myRigidbody->velocity = Vector3::zero();
    camera_->myRigidbody->angularVelocity = Vector3::zero();
    for (int i = 0; i < static_cast<int>(kSecondsAllowed / kDt); ++i) {
      VehicleController& controller = *camera_->carScript;
      controller.forwardThrottle = controller.speedValue < kCrawl ? 0.5f : 0.0f;
      controller.reverseThrottle = 0;
      engine_.Step(kDt);
      if (OverAsphalt()) return true;
    }
    return false;
  }

  Engine engine_;
  VehicleCamera* camera_ = nullptr;
  SplineFormer* road_ = nullptr;
};

TEST_P(RoadEdgesTest, ACarBesideTheRoadDrivesBackOntoItAtACrawl) {
  const auto& waypoints = road_->WaypointsModule->Waypoints();
  ASSERT_GE(waypoints.size(), 10u);
  GameObject* finish = engine_.Find("Finish");
  ASSERT_NE(finish, nullptr);
  int tried = 0;
  // Every waypoint past the start, left and right in turn; the ends are left out, where
  // the road begins and where it stops after the finish, and so is the finish line, whose
  // trigger stands over the road.
  for (std::size_t i = 4; i + 4 < waypoints.size(); ++i) {
    const Waypoint& w = *waypoints[i];
    Vector3 along = w.Next->Position - w.Previous->Position;
    along.y = 0;
    along = along.normalized();
    const Vector3 right{along.z, 0, -along.x};
    const float side = i % 2 == 0 ? 1.0f : -1.0f;
    if ((w.Position - finish->transform().position()).magnitude() < 30) continue;
    Vector3 place = w.Position + right * (side * kBesideRoad);
    place.y = SurfaceBelow(place) + 0.4f;
    // Beside a bridge's deck there is only the water far below.
    if (place.y < w.Position.y - 2) continue;
    // Along a guard rail, and where one begins within the car's way across the road, the rail
    // keeps cars off and on: no place to leave the road.
    if (NearGuardRail(w.DistancePosition / road_->WaypointsModule->PathLength())) continue;
    const float roadYaw = std::atan2(along.x, along.z) * 180 / 3.14159265f;
    const float yaw = roadYaw - side * kTowardRoad;
    ++tried;
    EXPECT_TRUE(DrivesOntoTheRoad(place, yaw))
        << "from " << place.x << ", " << place.y << ", " << place.z << " heading " << yaw << " beside waypoint " << i << " (" << (side > 0 ? "right" : "left") << " side, road " << w.Position.y
        << " high): the car stayed at " << camera_->target->position().x << ", " << camera_->target->position().y << ", "
        << camera_->target->position().z << " at " << camera_->carScript->speedValue << " km/h";
  }
  // The two hilliest courses run between guard rails from the end of their first straight.
  EXPECT_GE(tried, 2) << "places beside the road with no guard rail";
}

std::vector<EdgeCase> EveryLevelWith(std::initializer_list<int> cars) {
  std::vector<EdgeCase> cases;
  for (int car : cars)
    for (int level = 2; level <= 11; ++level) cases.push_back({level, car});
  return cases;
}

// Car 0 is the slowest car, car 9 the one lowest to the ground with the longest nose.
INSTANTIATE_TEST_SUITE_P(Levels, RoadEdgesTest, ::testing::ValuesIn(EveryLevelWith({0, 9})),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                           return "Car" + std::to_string(info.param.car) + "_Level" + std::to_string(info.param.buildIndex);
                         });

}  // namespace
}  // namespace tarmac
