// Back_To_Road on the first race level as generated: when it offers the way back (off the road
// for a moment, or standing still for three seconds after moving), what its button and key do, and where the
// car ends up: at rest over the last waypoint it passed on the road, facing along the road,
// and on its wheels on the asphalt a moment later.
#include "driving/back_to_road.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/autopilot.h"
#include "driving/steering_wheel.h"
#include "driving/vehicle_camera.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_manager.h"
#include "platform/vehicle/vehicle_controller.h"
#include "spline/spline_former.h"
#include "waypoints/waypoints_module.h"

namespace tarmac {
namespace {

constexpr float kDt = 0.02f;

class BackToRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Autopilot::engaged = false;
    SteeringWheel::axis = 0;
    SceneManager& scenes = SceneManager::Of(engine_);
    scenes.LoadBuildList(std::string(TARMAC_SOURCE_DIR) + "/content/build.json");
    scenes.LoadSceneNow(2);
    Run(2 * kDt);  // the car is spawned and the road rebuilt
    back_ = engine_.FindObjectOfType<Back_To_Road>();
    camera_ = engine_.FindObjectOfType<VehicleCamera>();
    ASSERT_TRUE(back_ && camera_ && camera_->target && back_->road && back_->button);
    camera_->Release_Car();  // as the start's GO does
  }

  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) engine_.Step(kDt);
  }
  const Waypoint& WaypointAt(int number) { return *back_->road->WaypointsModule->Waypoints()[static_cast<std::size_t>(number)]; }
  // Along the road at waypoint `number`, in the ground plane.
  Vector3 RoadDirection(int number) {
    const Waypoint& w = WaypointAt(number);
    Vector3 d = w.Next->Position - w.Previous->Position;
    d.y = 0;
    return d.normalized();
  }
  // The car put somewhere by hand, at rest, `aside` metres to the right of the road at `along`
  // metres past waypoint `number`, heading `yaw` degrees.
  void Place(int number, float along, float aside, float yaw) {
    const Vector3 f = RoadDirection(number);
    const Vector3 right{f.z, 0, -f.x};
    const Vector3 p = WaypointAt(number).Position + f * along + right * aside + Vector3{0, 0.45f, 0};
    camera_->target->SetPositionAndRotation(p, Quaternion::Euler(0, yaw, 0));
    camera_->myRigidbody->velocity = Vector3::zero();
    camera_->myRigidbody->angularVelocity = Vector3::zero();
  }
  Vector3 CarPosition() { return camera_->target->position(); }
  static float Flat(Vector3 v) { return Vector3{v.x, 0, v.z}.magnitude(); }
  bool ButtonShown() { return back_->button->activeSelf(); }

  Engine engine_;
  Back_To_Road* back_ = nullptr;
  VehicleCamera* camera_ = nullptr;
};

struct OfferCase {
  const char* name;
  float aside;        // m beside the road's centre line; 0 is on the road
  float rolling;      // throttle held after a first roll; with none the handbrake stops the car
  float seconds;      // how long the car stays so
  bool offered;
};

TEST_F(BackToRoadTest, IsOfferedOffTheRoadAndAfterStandingStillForThreeSeconds) {
  const OfferCase cases[] = {
      {"rolling on the road", 0, 0.6f, 2.5f, false},
      {"standing on the road for two seconds", 0, 0, 2, false},
      {"standing on the road for three and a half seconds", 0, 0, 3.5f, true},
      {"on the grass for a quarter of a second", 15, 0.6f, 0.25f, false},
      {"on the grass for a second", 15, 0.6f, 1, true},
  };
  for (const OfferCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The first straight runs along +z: on it the car heads along it, beside it away from it.
    Place(5, 3, c.aside, c.aside == 0 ? 0 : 90);
    VehicleController& car = *camera_->carScript;
    car.forwardThrottle = 0.6f;
    car.reverseThrottle = 0;
    car.handbrakeOn = false;
    Run(0.5f);
    car.forwardThrottle = c.rolling;
    car.handbrakeOn = c.rolling == 0;
    Run(c.rolling == 0 ? 1.0f : kDt);
    // Whatever was counted before the car settled is the old place's.
    back_->stoppedTime = back_->offRoadTime = 0;
    Run(c.seconds);
    EXPECT_EQ(back_->offered, c.offered);
    EXPECT_EQ(ButtonShown(), c.offered) << "the button shows exactly while the action is offered";
  }
}

TEST_F(BackToRoadTest, WaitingAtTheStartIsNotBeingStuck) {
  Run(4);
  EXPECT_FALSE(back_->offered);
  EXPECT_FALSE(ButtonShown());
}

// While the way back is not offered, neither the button's handler nor the key moves the car:
// on the road it is no short cut, and once the finish has put the race UI away it is not
// offered at all, off the road or not.
TEST_F(BackToRoadTest, RefusedWhileNotOfferedSoItIsNoShortCut) {
  struct Case {
    const char* name;
    float aside;        // m beside the road's centre line
    bool raceUiHidden;  // as the finish leaves it
    bool onRoad;
  };
  const Case cases[] = {{"on the road", 0, false, true}, {"off the road after the finish", 15, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    back_->button->transform().parent()->gameObject().SetActive(!c.raceUiHidden);
    Place(5, 3, c.aside, c.aside == 0 ? 0 : 90);
    camera_->carScript->forwardThrottle = 0.6f;
    Run(1.5f);
    ASSERT_EQ(back_->onRoad, c.onRoad);
    ASSERT_FALSE(back_->offered);
    const Vector3 before = CarPosition();
    back_->PutCarOnRoad();
    engine_.input.PressKey(back_->key);
    Run(kDt);
    EXPECT_EQ(back_->timesUsed, 0);
    EXPECT_LT((CarPosition() - before).magnitude(), 1.0f) << "the car went on from where it was";
  }
}

// Through the button's binding and through the key, from the grass beside the road: the car
// was last on the road 4 m past waypoint 7, so it is put back over waypoint 7.
struct UseCase {
  const char* name;
  bool byKey;
};

TEST_F(BackToRoadTest, PutsTheCarAtRestOverTheLastWaypointPassedFacingAlongTheRoad) {
  for (const UseCase& c : {UseCase{"the button", false}, UseCase{"the key", true}}) {
    SCOPED_TRACE(c.name);
    const int used = back_->timesUsed;
    const Vector3 f = RoadDirection(7);
    Place(7, 4, 0, std::atan2(f.x, f.z) * 180 / 3.14159265f);
    Run(0.2f);
    ASSERT_TRUE(back_->onRoad);
    ASSERT_EQ(back_->lastWaypoint, 7);
    // Off the road at speed, facing away from it, beside a later waypoint.
    Place(9, 0, 16, 120);
    camera_->myRigidbody->velocity = Vector3{6, 0, 0};
    Run(1);
    ASSERT_TRUE(back_->offered);
    ASSERT_TRUE(ButtonShown());
    if (c.byKey) {
      engine_.input.PressKey(back_->key);
      Run(kDt);
    } else {
      back_->PutCarOnRoad();
    }
    EXPECT_EQ(back_->timesUsed, used + 1);
    Run(kDt);
    const Waypoint& w = WaypointAt(7);
    const Vector3 offset = CarPosition() - w.Position;
    EXPECT_LT(Flat(offset), 0.3f) << "over waypoint 7";
    EXPECT_LT(camera_->myRigidbody->velocity.magnitude(), 1.0f) << "at rest";
    EXPECT_GT(Vector3::Dot(Vector3{camera_->target->forward().x, 0, camera_->target->forward().z}.normalized(), f), 0.98f)
        << "facing along the road";
    EXPECT_FALSE(ButtonShown());
    // It settles on its wheels on the asphalt and stays there, and standing there where it was
    // put is not being stuck.
    camera_->carScript->forwardThrottle = 0;
    Run(3.5f);
    EXPECT_TRUE(back_->onRoad);
    EXPECT_GT(camera_->target->up().y, 0.95f);
    EXPECT_LT(camera_->myRigidbody->velocity.magnitude(), 0.5f);
    EXPECT_FALSE(back_->offered);
  }
}

TEST_F(BackToRoadTest, ARoadWithoutWaypointsIsNamedAndTheCarStaysWhereItIs) {
  Place(9, 0, 16, 120);
  Run(1);
  ASSERT_TRUE(back_->offered);
  back_->road->WaypointsModule->Enabled = false;
  back_->road->WaypointsModule->RecalculateWaypoints(*back_->road);
  const Vector3 before = CarPosition();
  try {
    back_->PutCarOnRoad();
    ADD_FAILURE() << "no error";
  } catch (const InvalidArgumentError& e) {
    EXPECT_NE(std::string(e.what()).find("the road 'Road' has no waypoints"), std::string::npos) << e.what();
  }
  EXPECT_EQ(CarPosition(), before);
  EXPECT_EQ(back_->timesUsed, 0);
}

TEST_F(BackToRoadTest, ResetStillStandsTheCarUpWhereItIs) {
  Place(9, 0, 16, 120);
  Run(1);
  const Vector3 before = CarPosition();
  camera_->RestCar();
  Run(0.5f);
  const Vector3 moved = CarPosition() - before;
  EXPECT_LT(Flat(moved), 1.0f) << "RESET left the car beside the road";
  EXPECT_FALSE(back_->onRoad);
  EXPECT_EQ(back_->timesUsed, 0);
}

}  // namespace
}  // namespace tarmac
