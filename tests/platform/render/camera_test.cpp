// The camera's projection math: world and screen points map back and forth.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/camera.h"

namespace tarmac {
namespace {

// Sends points through the camera's projection in both directions, for several poses, and checks
// that the two directions undo each other. Make turns the current pose into a screen size and one
// camera, so the parameterised tests call it before they read either. One test starts on the
// screen, goes out along a ray and comes back; the other starts in the camera's local space and
// goes to the world, the screen and the world again. The last test pins an absolute direction,
// which a round trip with matching errors both ways would not reveal.
struct CameraPose {
  Vector3 position;
  Vector3 euler;
  float fieldOfView;
  Screen screen;
};
void PrintTo(const CameraPose& c, std::ostream* os) {
  *os << "at (" << c.position.x << ", " << c.position.y << ", " << c.position.z << ") turned (" << c.euler.x << ", " << c.euler.y
      << ", " << c.euler.z << "), " << c.fieldOfView << " degrees on " << c.screen.width << "x" << c.screen.height;
}

class CameraProjectionTest : public ::testing::TestWithParam<CameraPose> {
 protected:
  Camera* Make() {
    engine.screen = GetParam().screen;
    GameObject* g = engine.CreateGameObject("Camera");
    g->transform().SetPosition(GetParam().position);
    g->transform().SetEulerAngles(GetParam().euler);
    Camera* c = g->AddComponent<Camera>();
    c->fieldOfView = GetParam().fieldOfView;
    return c;
  }
  Engine engine;
};

TEST_P(CameraProjectionTest, ScreenPointToRayAndWorldToScreenPointInvertEachOther) {
  Camera* cam = Make();
  const float w = static_cast<float>(engine.screen.width), h = static_cast<float>(engine.screen.height);
  // The centre, two opposite corners and a point off both axes, which is (256, 648) on a 1280x720
  // screen.
  for (Vector2 sp : {Vector2{w / 2, h / 2}, Vector2{0, 0}, Vector2{w, h}, Vector2{w * 0.2f, h * 0.9f}}) {
    Ray ray = cam->ScreenPointToRay({sp.x, sp.y, 0});
    EXPECT_NEAR(ray.direction.magnitude(), 1, 1e-5);
    // Every point of one ray must land on the same pixel, whatever its distance.
    for (float distance : {1.0f, 10.0f, 250.0f}) {
      Vector3 back = cam->WorldToScreenPoint(ray.GetPoint(distance));
      EXPECT_NEAR(back.x, sp.x, 0.05f) << "distance " << distance;
      EXPECT_NEAR(back.y, sp.y, 0.05f) << "distance " << distance;
      EXPECT_GT(back.z, 0) << "in front of the camera";
    }
  }
}

TEST_P(CameraProjectionTest, WorldPointsComeBackFromTheirScreenPoints) {
  Camera* cam = Make();
  const Transform& t = cam->transform();
  for (Vector3 local : {Vector3{0, 0, 5}, Vector3{1, -2, 12}, Vector3{-3, 1, 40}}) {
    Vector3 world = t.TransformPoint(local);
    Vector3 screen = cam->WorldToScreenPoint(world);
    EXPECT_NEAR(screen.z, local.z, 1e-3) << "z is the depth along forward";
    Vector3 again = cam->ScreenToWorldPoint(screen);
    EXPECT_NEAR(again.x, world.x, 1e-2);
    EXPECT_NEAR(again.y, world.y, 1e-2);
    EXPECT_NEAR(again.z, world.z, 1e-2);
  }
}

// Names are matched to the poses below by index, so both lists must keep the same order and
// length.
const char* const kPoseNames[] = {"AtTheOrigin", "BehindAndAbove", "TurnedOnATallScreen", "LookingStraightDown"};
INSTANTIATE_TEST_SUITE_P(Poses, CameraProjectionTest,
                         ::testing::Values(CameraPose{{0, 0, 0}, {0, 0, 0}, 60, {1280, 720}},
                                           CameraPose{{0, 3, -6}, {10, 0, 0}, 60, {1280, 720}},
                                           CameraPose{{5, 2, 1}, {-20, 135, 10}, 45, {640, 960}},
                                           CameraPose{{0, 40, 0}, {90, 0, 0}, 90, {300, 300}}),
                         [](const auto& info) { return std::string(kPoseNames[info.index]); });

TEST(Camera, TheCentreOfTheScreenLooksAlongForward) {
  Engine engine;
  GameObject* g = engine.CreateGameObject("Camera");
  g->transform().SetEulerAngles({0, 90, 0});
  Camera* cam = g->AddComponent<Camera>();
  Ray ray = cam->ScreenPointToRay({640, 360, 0});
  EXPECT_NEAR(ray.direction.x, 1, 1e-5);
  // A point to the right of the view lands right of the centre.
  Vector3 s = cam->WorldToScreenPoint({10, 0, -1});
  // Turned 90 degrees about y, forward is +x and right is -z, so this point lies 10 ahead and 1 to
  // the right.
  EXPECT_GT(s.x, 640);
}

// A screen narrower than 16:9 keeps the horizontal view of 16:9 and shows more above and below;
// a wider one keeps the vertical view and shows more at the sides. So on a portrait phone the
// road ahead is as wide as on a landscape one, not a slice of it.
TEST(Camera, ANarrowerScreenKeepsTheHorizontalViewOfSixteenByNine) {
  struct Case {
    const char* name;
    Screen screen;
    bool keepsHorizontal;  // else the vertical field is the scene's
  };
  const Case cases[] = {
      {"16:9", {1280, 720}, true}, {"16:9, larger", {1920, 1080}, true}, {"20:9", {2400, 1080}, false},
      {"4:3", {1024, 768}, true},  {"portrait", {720, 1280}, true},      {"square", {500, 500}, true},
  };
  const float fieldOfView = 60;
  const float tanV = std::tan(fieldOfView * 0.5f * Mathf::kDeg2Rad);
  const float tanH = tanV * 16.0f / 9.0f;  // the half-width of the 16:9 view at distance 1
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    engine.screen = c.screen;
    Camera* cam = engine.CreateGameObject("Camera")->AddComponent<Camera>();
    cam->fieldOfView = fieldOfView;
    const float w = static_cast<float>(c.screen.width), h = static_cast<float>(c.screen.height);
    if (c.keepsHorizontal) {
      // The right edge of the 16:9 view lands on the right edge of the screen, and back.
      EXPECT_NEAR(cam->WorldToScreenPoint({tanH * 10, 0, 10}).x, w, 0.01f * w);
      const Ray edge = cam->ScreenPointToRay({w, h / 2, 0});
      EXPECT_NEAR(edge.direction.x / edge.direction.z, tanH, 1e-4f);
      EXPECT_GE(cam->verticalFieldOfView(), fieldOfView - 1e-3f);
    } else {
      EXPECT_FLOAT_EQ(cam->verticalFieldOfView(), fieldOfView);
      EXPECT_GT(cam->WorldToScreenPoint({tanH * 10, 0, 10}).x, w / 2) << "inside, with more beside it";
      EXPECT_LT(cam->WorldToScreenPoint({tanH * 10, 0, 10}).x, w * 0.99f);
    }
    // The top edge of the scene's vertical field is on the screen or beyond the view's top.
    EXPECT_LE(cam->WorldToScreenPoint({0, tanV * 10, 10}).y, h + 0.01f * h);
    EXPECT_EQ(cam->fieldOfView, fieldOfView) << "the scene's value stays as it was";
  }
}

}  // namespace
}  // namespace tarmac
