// The finish camera: where it stands for the player's car, the car kept aside in the picture,
// a car rolling on followed without falling behind, and the scene's own view for the claim spot
// or when there is no car.
#include "flow/finish_camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"

namespace tarmac {
namespace {

class FinishCameraTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60;

  FinishCameraTest() {
    car = engine.CreateGameObject("Player Car");
    car->tag = "Vehicle";
    car->transform().SetPosition({10, 0, 20});
    car->transform().SetEulerAngles({0, 90, 0});  // heading along +x: its right is -z
    spot = engine.CreateGameObject("Claim Spot");
    spot->SetActive(false);
    GameObject* finish = engine.CreateGameObject("Finish");
    finish->transform().SetEulerAngles({0, 30, 0});
    cameraObject = engine.CreateGameObject("Finish Camera", &finish->transform());
    cameraObject->transform().SetLocalPosition(kScenePlace);
    cameraObject->SetActive(false);
    camera = cameraObject->AddComponent<Finish_Camera>();
    camera->showInstead = spot;
    engine.Step(kDt);
  }
  Transform& view() { return cameraObject->transform(); }
  // Degrees between the view's forward and the way to the car's aim point; negative when the
  // car stands left of the view's centre.
  float CarOffCentre() {
    const Vector3 toCar = (car->transform().position() + Vector3{0, camera->lookHeight, 0} - view().position()).normalized();
    const float angle = std::acos(std::clamp(Vector3::Dot(view().forward(), toCar), -1.0f, 1.0f)) * Mathf::kRad2Deg;
    return Vector3::Dot(view().right(), toCar) < 0 ? -angle : angle;
  }
  static void ExpectNear(Vector3 a, Vector3 b, float tolerance, const char* what) {
    EXPECT_LT(Vector3::Distance(a, b), tolerance) << what << ": " << a.x << "," << a.y << "," << a.z << " against " << b.x
                                                  << "," << b.y << "," << b.z;
  }

  static constexpr Vector3 kScenePlace{5.5f, 2.8f, 13};
  Engine engine;
  GameObject* car;
  GameObject* spot;
  GameObject* cameraObject;
  Finish_Camera* camera;
};

TEST_F(FinishCameraTest, StandsAheadAndBesideTheCarWithTheCarLeftOfTheCentre) {
  cameraObject->SetActive(true);
  engine.Step(kDt);
  // 3.5 to the car's right (-z), 1.6 up, 7 ahead (+x).
  ExpectNear(view().position(), Vector3{17, 1.6f, 16.5f}, 1e-3f, "place");
  // Turned about up while looking down at the car: in space a little less than aimAside.
  EXPECT_NEAR(CarOffCentre(), -camera->aimAside, 0.5f);
  EXPECT_EQ(camera->target.Get(), &car->transform());
}

TEST_F(FinishCameraTest, FollowsACarRollingOnWithoutFallingBehind) {
  cameraObject->SetActive(true);
  engine.Step(kDt);
  const Vector3 velocity{20, 0, 0};  // 72 km/h along its heading
  for (int i = 0; i < 180; ++i) {
    car->transform().SetPosition(car->transform().position() + velocity * static_cast<float>(kDt));
    engine.Step(kDt);
  }
  ExpectNear(view().position(), camera->ViewPoint(car->transform().position(), car->transform().forward()), 0.2f,
             "three seconds on");
  EXPECT_NEAR(CarOffCentre(), -camera->aimAside, 0.5f);
  // It stops; the view settles where a standing car is framed.
  for (int i = 0; i < 180; ++i) engine.Step(kDt);
  ExpectNear(view().position(), camera->ViewPoint(car->transform().position(), car->transform().forward()), 0.01f,
             "standing");
}

TEST_F(FinishCameraTest, TheClaimSpotOrNoCarKeepsTheScenesView) {
  cameraObject->SetActive(true);
  engine.Step(kDt);
  spot->SetActive(true);
  engine.Step(kDt);
  ExpectNear(view().localPosition(), kScenePlace, 1e-4f, "with the claim spot up");

  engine.Destroy(car);
  engine.Step(kDt);
  cameraObject->SetActive(false);
  spot->SetActive(false);
  engine.Step(kDt);
  cameraObject->SetActive(true);
  engine.Step(kDt);
  EXPECT_FALSE(camera->target);
  ExpectNear(view().localPosition(), kScenePlace, 1e-4f, "with no car");
}

}  // namespace
}  // namespace tarmac
