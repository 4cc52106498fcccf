// The autopilot's novice mode drives as a keyboard player: it acts on what it saw a quarter of a
// second ago, and it steers only through the keys, so the car's steering is the keyboard's
// eased steering and the on-screen wheel's axis stays at rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ads/ads_controller.h"
#include "app/autopilot.h"
#include "driving/keyboard_driving.h"
#include "driving/steering_wheel.h"
#include "driving/vehicle_camera.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_manager.h"
#include "platform/vehicle/vehicle_controller.h"
#include "spline/spline_former.h"
#include "waypoints/waypoints_module.h"

namespace tarmac {
namespace {

constexpr float kDt = 1.0f / 60;

// Level 1 with the novice at the wheel, `settle` seconds after GO (on the opening straight).
class NoviceRun {
 public:
  explicit NoviceRun(float settle) {
    Autopilot::engaged = true;
    Autopilot::novice = true;
    SteeringWheel::axis = 0;
    AdsController::banner_hide = 0;
    AdsController::adcounter = 0;
    engine.random.Seed(1);
    SceneManager::Of(engine).LoadBuildList(std::string(TARMAC_SOURCE_DIR) + "/content/build.json");
    SceneManager::Of(engine).LoadSceneNow(2);
    // The novice taps the race-info card's OK as a player does, and the car waits for GO.
    Step();
    for (int f = 0; f < 600 && camera().CarHeld(); ++f) Step();
    EXPECT_FALSE(camera().CarHeld()) << "no GO within 10 s";
    for (float t = 0; t < settle; t += kDt) Step();
  }
  // A frame as the headless run has it: the autopilot closes a full-screen ad as a player would.
  void Step() {
    engine.Step(kDt, [this] { Autopilot::CloseFullScreenAd(engine); });
  }
  ~NoviceRun() {
    Autopilot::engaged = false;
    Autopilot::novice = false;
  }
  VehicleCamera& camera() { return *Object("Main Camera")->GetComponent<VehicleCamera>(); }
  KeyboardDriving& keys() { return *Object("Main Camera")->GetComponent<KeyboardDriving>(); }
  GameObject* Object(const std::string& path) {
    for (GameObject* g : engine.AllObjects())
      if (g->Path() == path) return g;
    return nullptr;
  }
  // The keyboard's steering axis after each of `frames` frames: it ramps toward the key held,
  // -1 for left, 1 for right, and back to 0 when none is.
  std::vector<float> Steering(int frames) {
    std::vector<float> out;
    for (int f = 0; f < frames; ++f) {
      Step();
      out.push_back(engine.input.GetAxis("Horizontal"));
    }
    return out;
  }

  Engine engine;
};

TEST(NoviceDriverTest, ActsOnWhatItSawAQuarterOfASecondAgo) {
  // On the opening straight the car is turned 30 degrees to the right at once: the road now lies
  // to its left. Until a quarter of a second has passed the novice goes on as before, tapping
  // lightly (the axis never further than one frame's ramp); then it holds the left key.
  NoviceRun run(4);
  Transform& car = *run.camera().target;
  car.GetComponent<Rigidbody>()->SetRotation(Quaternion::Euler(0, 30, 0) * car.rotation());
  const int reactionFrames = 15;
  const std::vector<float> axis = run.Steering(reactionFrames + 20);
  for (int f = 0; f < reactionFrames - 1; ++f) EXPECT_GE(axis[f], -0.051f) << "frame " << f << " after the turn";
  EXPECT_LE(*std::min_element(axis.begin(), axis.end()), -0.5f) << "it steered back to the left once it had seen the turn";
}

TEST(NoviceDriverTest, SlowsForWhatTheRoadShowsAndNoFurther) {
  // A waypoint ahead is moved 25 m aside, which makes a sharp kink of the road there.
  struct Case {
    float ahead;  // m along the road from the car
    bool slows;
  };
  for (const Case c : {Case{30, true}, Case{55, true}, Case{90, false}, Case{160, false}}) {
    SCOPED_TRACE(c.ahead);
    NoviceRun run(0.5f);
    Autopilot& pilot = *run.Object("Main Camera")->GetComponent<Autopilot>();
    run.Step();
    const float before = pilot.targetSpeed;
    ASSERT_GT(before, 60) << "km/h on the opening straight";
    for (const auto& w : pilot.road->WaypointsModule->Waypoints()) {
      if (w->DistancePosition >= pilot.pathDistance + c.ahead) {
        w->Position += Vector3{25, 0, 0};
        break;
      }
    }
    run.Step();
    if (c.slows) {
      EXPECT_LT(pilot.targetSpeed, before - 10);
    } else {
      EXPECT_NEAR(pilot.targetSpeed, before, 0.5f) << "it cannot see that far";
    }
  }
}

TEST(NoviceDriverTest, SteersOnlyThroughTheKeys) {
  NoviceRun run(1);
  float most = 0;
  for (int f = 0; f < 600; ++f) {
    run.Step();
    ASSERT_EQ(run.camera().carScript->steerInput, run.keys().steering) << "frame " << f;
    ASSERT_EQ(SteeringWheel::axis, 0) << "frame " << f;
    most = std::max(most, std::fabs(run.keys().steering));
  }
  EXPECT_GT(most, 0.1f) << "it steered through the bends of the first 11 s";
}

}  // namespace
}  // namespace tarmac
