// How the chase camera follows the car: the smoothed chase view at its distance, pulled in by a
// wall on a masked layer, and the car's fixed viewpoints cycled with C.
#include <gtest/gtest.h>

#include "driving_scene_fixture.h"
#include "platform/physics/box_collider.h"

namespace tarmac::testing {
namespace {

constexpr int kWallLayer = 8;

class VehicleCameraViewTest : public DrivingSceneTest {
 protected:
  // A wall across the x axis whose face toward +x stands at x = faceX.
  void WallAcrossX(float faceX, Vector3 around) {
    GameObject* wall = engine.CreateGameObject("Wall");
    wall->layer = kWallLayer;
    wall->transform().SetPosition({faceX - 0.1f, around.y, around.z});
    wall->AddComponent<BoxCollider>()->size = {0.2f, 30, 30};
  }
  Vector3 Pivot() { return carBody().position() + Vector3{0, vc->height, 0}; }
  float AngleGap(float a, float b) { return std::fabs(Mathf::DeltaAngle(a, b)); }
};

TEST_F(VehicleCameraViewTest, ChaseViewSettlesBehindTheCarAtItsFullDistance) {
  Load();
  for (int i = 0; i < 100; ++i) {
    engine.Step(kDt);
    ASSERT_NEAR(Vector3::Distance(cam().position(), Pivot()), vc->distance, 1e-3) << "frame " << i;
    ASSERT_LT(AngleGap(cam().eulerAngles().z, 0), 1e-3) << "the camera never rolls";
  }
  const Vector3 carAngles = carBody().eulerAngles();
  EXPECT_LT(AngleGap(cam().eulerAngles().y, carAngles.y), 0.1f);
  EXPECT_LT(AngleGap(cam().eulerAngles().x, carAngles.x + vc->Angle), 0.1f);
  EXPECT_LT(Vector3::Dot(cam().position() - Pivot(), carBody().forward()), -4) << "behind the car";
  EXPECT_GT(cam().position().y, Pivot().y) << "and above it, looking down";
}

TEST_F(VehicleCameraViewTest, TheChaseViewTurnsWithTheCarOverAboutTheSmoothingTime) {
  Load();
  Frames(100);
  const float yawBefore = cam().eulerAngles().y;
  car().SetEnabled(false);
  vc->myRigidbody->isKinematic = true;
  carBody().SetRotation(Quaternion::Euler(0, carBody().eulerAngles().y + 60, 0));
  Frames(15);  // one smoothing time: most of the way, not all of it
  const float turned = Mathf::DeltaAngle(yawBefore, cam().eulerAngles().y);
  EXPECT_GT(turned, 30);
  EXPECT_LT(turned, 50);
  Frames(60);
  EXPECT_NEAR(Mathf::DeltaAngle(yawBefore, cam().eulerAngles().y), 60, 0.5);
}

TEST_F(VehicleCameraViewTest, LineOfSightStopsAtAWallOnlyOnAMaskedLayer) {
  Load();
  const Vector3 pivot{200, 10, 200};
  WallAcrossX(pivot.x - 2, pivot);
  struct Case {
    const char* name;
    int mask;
    float expected;
  };
  const Case cases[] = {
      {"empty mask: never blocked", 0, 5},
      {"the wall's layer", 1 << kWallLayer, 2},
      {"every layer", -1, 2},
      {"another layer", 1 << (kWallLayer + 1), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vc->lineOfSightMask = c.mask;
    EXPECT_NEAR(vc->AdjustLineOfSight(pivot, {-1, 0, 0}), c.expected, 1e-3);
  }
  vc->lineOfSightMask = 1 << kWallLayer;
  EXPECT_NEAR(vc->AdjustLineOfSight(pivot + Vector3{5, 0, 0}, {-1, 0, 0}), 5, 1e-3) << "a wall 7 behind is too far";
}

TEST_F(VehicleCameraViewTest, AWallBehindTheCarPullsTheChaseViewIn) {
  Load();
  vc->lineOfSightMask = 1 << kWallLayer;
  const float face = carBody().position().x - 2;  // the car heads along +x
  WallAcrossX(face, carBody().position());
  Frames(100);
  // The view looks down at the car's pitch + 20 degrees, so a wall d behind the pivot along the
  // ground is d / cos(pitch) away along the view.
  const float pitch = cam().eulerAngles().x * Mathf::kDeg2Rad;
  EXPECT_NEAR(cam().position().x, face, 1e-3);
  EXPECT_NEAR(Vector3::Distance(cam().position(), Pivot()), (Pivot().x - face) / std::cos(pitch), 1e-3);
  EXPECT_LT(Vector3::Distance(cam().position(), Pivot()), vc->distance);
}

TEST_F(VehicleCameraViewTest, KeyCCyclesTheCarsViewpointsAndBackToTheChaseView) {
  struct Case {
    const char* name;
    int car;
    std::vector<int> views;  // Switch after each press
  };
  const Case cases[] = {{"two viewpoints", 0, {1, 2, 0}}, {"no viewpoints", 1, {0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.prefs().SetInt(progress::kCurrentCar, c.car);
    Load();
    for (int expected : c.views) {
      engine.input.PressKey("C");
      engine.Step(kDt);
      EXPECT_EQ(vc->Switch, expected);
    }
  }
}

TEST_F(VehicleCameraViewTest, AFixedViewpointTakesItsPositionAtOnceAndItsRotationSmoothly) {
  Load();
  Frames(10);
  vc->CameraSwitch();
  vc->CameraSwitch();  // the top view, pitched 45 down
  vc->CarAccelForward(1);
  const Transform& top = *vc->Viewpoints()[1];
  const float startGap = Quaternion::Angle(cam().rotation(), top.rotation());
  ASSERT_GT(startGap, 10);
  engine.Step(kDt);
  // A tenth of the way each frame (frame time x 5), not at once.
  EXPECT_NEAR(Quaternion::Angle(cam().rotation(), top.rotation()), startGap * 0.9f, startGap * 0.02f);
  float lastGap = Quaternion::Angle(cam().rotation(), top.rotation());
  for (int i = 0; i < 60; ++i) {
    engine.Step(kDt);
    ASSERT_NEAR(Vector3::Distance(cam().position(), top.position()), 0, 1e-4) << "frame " << i;
    const float gap = Quaternion::Angle(cam().rotation(), top.rotation());
    ASSERT_LE(gap, lastGap + 1e-3f) << "frame " << i;
    lastGap = gap;
  }
  EXPECT_LT(lastGap, 1);
  EXPECT_GT(car().speedValue, 5) << "the viewpoint went along with the car";

  vc->CameraSwitch();  // past the last viewpoint: the chase view
  EXPECT_EQ(vc->Switch, 0);
  engine.Step(kDt);
  EXPECT_NEAR(Vector3::Distance(cam().position(), Pivot()), vc->distance, 1e-3);
}

TEST_F(VehicleCameraViewTest, AViewpointThatIsGoneEndsTheFrameStepWithAMissingReference) {
  Load();
  vc->CameraSwitch();
  engine.DestroyImmediate(&vc->Viewpoints()[0]->gameObject());
  engine.Step(kDt);
  EXPECT_NE(Errors().find("MissingReferenceError"), std::string::npos) << Errors();
}

}  // namespace
}  // namespace tarmac::testing
