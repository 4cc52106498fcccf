// The curved world in the race levels: the bend belongs to the scene whose CurveController
// writes it, and under any bend a controller can reach the car and the road beneath it stay
// in sight (everything nearer than the bend's start is drawn where it is).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "driving/curve_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/curved_world.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/scene/scene_manager.h"

namespace tarmac {
namespace {

constexpr double kDt = 1.0 / 60;

void LoadBuildList(Engine& engine) {
  SceneManager::Of(engine).LoadBuildList(std::string(TARMAC_SOURCE_DIR) + "/content/build.json");
}

// Level 2 ("Lakeside", build index 3) and level 6 (index 7) bend the world; level 3 (index 4)
// and home (index 0) do not.
struct SceneChange {
  int from, to;
  bool async;  // as the game loads (the loading panel), or at once (the runner's start)
  bool curved;
};

class CurvedWorldSceneChangeTest : public ::testing::TestWithParam<SceneChange> {};

TEST_P(CurvedWorldSceneChangeTest, TheNextSceneIsBentOnlyByItsOwnController) {
  const SceneChange c = GetParam();
  Engine engine;
  LoadBuildList(engine);
  SceneManager::Of(engine).LoadSceneNow(c.from);
  for (int f = 0; f < 30; ++f) engine.Step(kDt);
  ASSERT_FALSE(WorldCurve::FromGlobals(engine).IsFlat()) << "build index " << c.from << " should bend the world";

  if (c.async) {
    SceneManager::Of(engine).LoadScene(c.to);
    for (int f = 0; f < 120 && SceneManager::Of(engine).ActiveBuildIndex() != c.to; ++f) engine.Step(kDt);
  } else {
    SceneManager::Of(engine).LoadSceneNow(c.to);
  }
  ASSERT_EQ(SceneManager::Of(engine).ActiveBuildIndex(), c.to);
  engine.Step(kDt);
  const WorldCurve curve = WorldCurve::FromGlobals(engine);
  EXPECT_EQ(curve.IsFlat(), !c.curved) << "after build index " << c.to << ": curvature " << curve.curvatureX << ", "
                                       << curve.curvatureY;
  if (c.curved) {
    ASSERT_TRUE(CurveController::Static);
    EXPECT_EQ(curve.dist, CurveController::Static->Distance);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, CurvedWorldSceneChangeTest,
                         ::testing::Values(SceneChange{3, 4, true, false}, SceneChange{3, 4, false, false},
                                           SceneChange{3, 0, true, false}, SceneChange{3, 3, true, true},
                                           SceneChange{3, 7, true, true}, SceneChange{7, 3, false, true}),
                         [](const ::testing::TestParamInfo<SceneChange>& info) {
                           const SceneChange& c = info.param;
                           return "From" + std::to_string(c.from) + "To" + std::to_string(c.to) +
                                  (c.async ? "Loading" : "AtOnce");
                         });

// Pixels of `a` and `b` inside the box (from the top-left) that differ visibly.
int DifferingPixels(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const Rgba8 p = a.At(x, y), q = b.At(x, y);
      if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24) ++n;
    }
  return n;
}

class CurvedWorldViewTest : public ::testing::TestWithParam<int> {};

// The ground is one wide grid. A bend moves its vertices, and the flat cells between them
// follow: a cell much longer than the road stands above the ground lifts over the road and
// the car under an upward bend, and the player sees plain grass.
TEST_P(CurvedWorldViewTest, UnderEveryBendAControllerReachesTheCarAndTheRoadBesideItStayInSight) {
  Engine engine;
  std::string error;
  auto offscreen = OffscreenRenderer::Create(engine, &error);
  if (!offscreen) GTEST_SKIP() << "no OpenGL ES 3.0 context on this machine: " << error;
  LoadBuildList(engine);
  SceneManager::Of(engine).LoadSceneNow(GetParam());
  for (int f = 0; f < 30; ++f) engine.Step(kDt);  // the road is built and the chase view settles
  for (CurveController* c : engine.FindObjectsOfType<CurveController>()) c->canUpdate = false;

  GameObject* car = nullptr;
  for (GameObject* g : engine.AllObjects())
    if (g->tag == "Vehicle") car = g;
  ASSERT_NE(car, nullptr);
  constexpr int kWidth = 320, kHeight = 180;
  engine.screen = {kWidth, kHeight};
  Camera* camera = Camera::main(engine);
  ASSERT_NE(camera, nullptr);
  // A box on the car's body and one on the road on either side of it, all nearer than the
  // bend's start (the road ahead of the car is not: it bends).
  const Transform& t = car->transform();
  auto box = [&](Vector3 centre, float half) {
    const Vector3 a = camera->WorldToScreenPoint(centre - t.right() * half);
    const Vector3 b = camera->WorldToScreenPoint(centre + t.right() * half);
    const int x0 = static_cast<int>(std::min(a.x, b.x)), x1 = static_cast<int>(std::max(a.x, b.x));
    const int y = kHeight - 1 - static_cast<int>(a.y);
    const int h = std::max(1, (x1 - x0) / 4);
    return std::array<int, 4>{std::max(0, x0), std::max(0, y - h), std::min(kWidth - 1, x1), std::min(kHeight - 1, y + h)};
  };
  const std::array<std::array<int, 4>, 3> boxes{box(t.position() + t.up() * 0.8f, 0.5f),
                                                box(t.position() - t.right() * 2.4f + t.up() * 0.1f, 0.8f),
                                                box(t.position() + t.right() * 2.4f + t.up() * 0.1f, 0.8f)};

  auto capture = [&](float curvatureX, float curvatureY) {
    engine.SetGlobalFloat(kCurvatureXName, curvatureX);
    engine.SetGlobalFloat(kCurvatureYName, curvatureY);
    engine.SetGlobalFloat(kCurveDistName, 8);
    Picture p;
    EXPECT_TRUE(offscreen->Capture(kWidth, kHeight, p, &error)) << error;
    return p;
  };
  const Picture flat = capture(0, 0);
  // A controller starts anywhere within 0.002 of flat and swings toward its targets from there.
  // A gentle bend is the telling one: a steep one lifts the cells above the camera, which then
  // sees their backs and draws nothing of them.
  struct Bend {
    float x, y;
  };
  for (Bend bend : {Bend{0, 0.0002f}, Bend{0, 0.0004f}, Bend{0.0008f, 0.0004f}, Bend{-0.0008f, 0.0008f}, Bend{0, 0.002f}}) {
    const Picture bent = capture(bend.x, bend.y);
    for (const auto& b : boxes) {
      const int area = (b[2] - b[0] + 1) * (b[3] - b[1] + 1);
      ASSERT_GT(area, 20);
      EXPECT_LT(DifferingPixels(flat, bent, b[0], b[1], b[2], b[3]), area / 20)
          << area << " pixels, build index " << GetParam() << ": box " << b[0] << "," << b[1] << " to " << b[2] << ","
          << b[3] << " changed under the bend " << bend.x << ", " << bend.y;
    }
  }
}

// The levels drawn with the curved world (the level generator's CURVED_LEVELS), which have the
// fine ground; the others are never bent (the scene-change test above holds that).
INSTANTIATE_TEST_SUITE_P(Levels, CurvedWorldViewTest, ::testing::Values(3, 7),
                         [](const ::testing::TestParamInfo<int>& info) { return "Build" + std::to_string(info.param); });

}  // namespace
}  // namespace tarmac
