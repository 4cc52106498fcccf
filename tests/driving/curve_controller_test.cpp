// The curved-world driver: the three global shader values, the swing of the curvatures between
// their flipping targets, the camera roll in step, and the 179-degree culling view that the
// renderer culls with and that is put back before drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "driving/cull_fixer.h"
#include "driving/curve_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/builtin_mesh.h"
#include "platform/render/camera.h"
#include "platform/render/curved_world.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/renderer.h"

namespace tarmac {
namespace {

// Steps CurveController in frames of 0.1 s and compares its own fields with the engine's global
// shader values and the main camera's roll. Make creates each controller with its settings in
// place. Where a curvature starts is not fixed by the tests, so they read it back after Make and
// measure from there. The last test needs no controller: it puts cullFixer on the camera and
// watches the field of view through a probe behaviour.
constexpr double kDt = 0.1;

// Euler angles are read back from 0 to 360, so a roll of -4 arrives as 356; this restores the
// sign, so it can be compared with a signed curvature.
float SignedRoll(const Transform& t) {
  float z = t.localEulerAngles().z;
  return z > 180 ? z - 360 : z;
}

class CurveControllerTest : public ::testing::Test {
 protected:
  CurveControllerTest() {
    camera = engine.CreateGameObject("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>();
    // Pitch and yaw are non-zero so that a roll update that overwrites them shows up.
    camera->transform().SetLocalEulerAngles({12, 30, 0});
  }
  // The controller is set up when it is added, with the scene's settings given first.
  CurveController& Make(float endX, float endY, float speed, float period, bool canUpdate) {
    GameObject* g = engine.CreateGameObject("Curve");
    // The batch holds back the controller's set-up until EndBatch; without it, set-up would run
    // inside AddComponent and see the default settings.
    engine.BeginBatch();
    auto* c = g->AddComponent<CurveController>();
    c->EndX = endX;
    c->EndY = endY;
    c->SpeedToChange = speed;
    c->TimeToChange = period;
    c->Distance = 7;
    c->canUpdate = canUpdate;
    engine.EndBatch();
    return *c;
  }
  float Global(const char* name) const { return engine.GetGlobalFloat(name); }

  Engine engine;
  GameObject* camera = nullptr;
};

TEST_F(CurveControllerTest, WithoutCanUpdateTheGlobalsKeepTheirSetUpValuesWhileTheTargetsFlip) {
  CurveController& c = Make(0.003f, 0.001f, 1, 1, false);
  EXPECT_EQ(CurveController::Static.Get(), &c);
  EXPECT_EQ(c.camTrans.Get(), &camera->transform());
  EXPECT_GE(c.startX, -0.002f);
  EXPECT_LE(c.startX, 0.002f);
  EXPECT_EQ(c.CurveX, c.startX);
  EXPECT_EQ(c.CurveY, c.startY);
  EXPECT_NEAR(SignedRoll(camera->transform()), c.CurveX * 2000, 1e-3) << "the camera rolls with the start";
  EXPECT_NEAR(camera->transform().localEulerAngles().x, 12, 1e-3);
  // Fifteen frames are 1.5 s: past the first Y flip at 1 s, short of the X flip at 4 s. The Y
  // global stays at -0.001 even though TargetY has become 0.001, as canUpdate is off.
  for (int i = 0; i < 15; ++i) {
    engine.Step(kDt);
    EXPECT_FLOAT_EQ(Global(kCurvatureXName), 0.003f);
    EXPECT_FLOAT_EQ(Global(kCurvatureYName), -0.001f);
    EXPECT_FLOAT_EQ(Global(kCurveDistName), 7);
  }
  EXPECT_FLOAT_EQ(c.TargetY, 0.001f) << "flipped at 1 s";
  EXPECT_FLOAT_EQ(c.TargetX, 0.003f) << "not before 4 s";
  EXPECT_EQ(c.CurveX, c.startX);
}

TEST_F(CurveControllerTest, TheTargetsFlipOnTheirPeriods) {
  CurveController& c = Make(0.002f, 0.001f, 1, 5, false);
  std::vector<double> yFlips, xFlips;
  float lastX = c.TargetX, lastY = c.TargetY;
  while (engine.time.time < 45) {
    // Taken before the step, so a flip is logged with the time at which its frame began.
    const double t = engine.time.time;
    engine.Step(kDt);
    if (c.TargetY != lastY) yFlips.push_back(t);
    if (c.TargetX != lastX) xFlips.push_back(t);
    lastX = c.TargetX;
    lastY = c.TargetY;
  }
  // Y flips every period of 5 s and X every fourth one, at 20 and 40 s. The tolerance absorbs the
  // rounding of many added 0.1 s frames.
  const std::vector<double> expectedY{5, 10, 15, 20, 25, 30, 35, 40};
  ASSERT_EQ(yFlips.size(), expectedY.size());
  for (std::size_t i = 0; i < yFlips.size(); ++i) EXPECT_NEAR(yFlips[i], expectedY[i], 1e-6);
  ASSERT_EQ(xFlips.size(), 2u);
  EXPECT_NEAR(xFlips[0], 20, 1e-6);
  EXPECT_NEAR(xFlips[1], 40, 1e-6);
}

TEST_F(CurveControllerTest, TheCurvaturesApproachTheirTargetsAndTheCameraRollsAlong) {
  struct Case {
    const char* name;
    float speed;  // SpeedToChange; the frame is 0.1 s
    float fraction;  // of the gap closed in one frame
  };
  for (const Case& c : {Case{"a tenth of the gap", 1, 0.1f}, Case{"exactly one frame", 10, 1}, Case{"beyond one frame", 50, 1}}) {
    SCOPED_TRACE(c.name);
    CurveController& cc = Make(0.002f, 0.001f, c.speed, 100, true);
    const float x0 = cc.CurveX, y0 = cc.CurveY;
    engine.Step(kDt);
    EXPECT_NEAR(cc.CurveX, x0 + (0.002f - x0) * c.fraction, 1e-7);
    EXPECT_NEAR(cc.CurveY, y0 + (-0.001f - y0) * c.fraction, 1e-7);
    EXPECT_FLOAT_EQ(Global(kCurvatureXName), cc.CurveX);
    EXPECT_FLOAT_EQ(Global(kCurvatureYName), cc.CurveY);
    // A frame of 0.1 s is the roll's whole follow time: it stands at 2000 times the new curvature.
    EXPECT_NEAR(SignedRoll(camera->transform()), cc.CurveX * 2000, 1e-3) << "the camera rolls along";
    engine.Destroy(&cc.gameObject());
    engine.Step(kDt);
  }
}

TEST_F(CurveControllerTest, TheCameraRollSettlesOnTwoThousandTimesTheCurvature) {
  struct Case {
    float endX;
    float roll;
  };
  for (const Case& c : {Case{0.001f, 2}, Case{-0.002f, -4}}) {
    SCOPED_TRACE(c.endX);
    CurveController& cc = Make(c.endX, 0, 100, 1000, true);
    for (int i = 0; i < 30; ++i) engine.Step(kDt);
    EXPECT_NEAR(SignedRoll(camera->transform()), c.roll, 1e-3);
    EXPECT_NEAR(camera->transform().localEulerAngles().y, 30, 1e-3) << "pitch and yaw are kept";
    engine.Destroy(&cc.gameObject());
    engine.Step(kDt);
  }
}

// Records the main camera's field of view at the moments the engine gives a camera's behaviours.
class FieldOfViewProbe : public Behaviour {
 public:
  float atCull = 0, atRender = 0;
  // Writes a different value each frame, so a fixer that remembered the current view instead of
  // the first one would draw with 60 or more and fail the check for 55.
  void Update() override { GetComponent<Camera>()->fieldOfView = 60 + static_cast<float>(engine().time.frameCount); }
  void OnPreCull() override { atCull = GetComponent<Camera>()->fieldOfView; }
  void OnPreRender() override { atRender = GetComponent<Camera>()->fieldOfView; }
  static void Describe(TypeInfo<FieldOfViewProbe>&) {}
};

TEST_F(CurveControllerTest, TheCullFixerCullsAtAlmostHalfACircleAndDrawsWithTheRememberedView) {
  camera->GetComponent<Camera>()->fieldOfView = 55;
  auto* fixer = camera->AddComponent<cullFixer>();
  auto* probe = camera->AddComponent<FieldOfViewProbe>();
  for (int i = 0; i < 3; ++i) {
    engine.Step(kDt);
    EXPECT_FLOAT_EQ(probe->atCull, 179);
    EXPECT_FLOAT_EQ(probe->atRender, 55) << "the value from before the first frame, not this frame's";
    EXPECT_FLOAT_EQ(camera->GetComponent<Camera>()->fieldOfView, 55);
  }
  EXPECT_FLOAT_EQ(fixer->originalValue, 55);

  // What the renderer culls: cubes 10 ahead, 70 degrees to the side (outside the 55-degree view,
  // inside the 179-degree one) and behind the camera. Only the one behind is culled, and the
  // picture is drawn with 55 degrees: the side cube is not in it.
  std::string error;
  auto offscreen = OffscreenRenderer::Create(engine, &error);
  if (!offscreen) GTEST_SKIP() << "no OpenGL ES 3.0 context on this machine: " << error;
  const Quaternion look = camera->transform().rotation();
  auto cube = [&](const char* name, Vector3 inView, Color color) {
    GameObject* g = engine.CreateGameObject(name);
    g->transform().SetPosition(look * (inView * 10));
    g->AddComponent<MeshFilter>()->mesh = BuiltinMesh("cube");
    MeshRenderer* r = g->AddComponent<MeshRenderer>();
    r->color = color;
    r->lit = false;
  };
  const float side = 70 * Mathf::kDeg2Rad;
  cube("Ahead", {0, 0, 1}, Color::green());
  cube("Side", {std::sin(side), 0, std::cos(side)}, Color::red());
  cube("Behind", {0, 0, -1}, Color::red());
  engine.Step(kDt);
  Picture img;
  ASSERT_TRUE(offscreen->Capture(64, 48, img, &error)) << error;
  EXPECT_FLOAT_EQ(probe->atCull, 179);
  EXPECT_FLOAT_EQ(probe->atRender, 55);
  EXPECT_EQ(offscreen->renderer().stats().culled, 1);
  EXPECT_EQ(offscreen->renderer().stats().instances, 2);
  int green = 0, red = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Rgba8 p = img.At(x, y);
      green += p.g > 200 && p.r < 50;
      red += p.r > 200 && p.g < 50;
    }
  EXPECT_GT(green, 0) << "the cube ahead is in the picture";
  EXPECT_EQ(red, 0) << "the side cube is drawn outside the 55-degree picture";
}

}  // namespace
}  // namespace tarmac
