// The path probe and the follower: the projection record with its rays, line and spheres, the
// text box, following the mouse over the ground only while playing, and the follower's place
// along the path.
#include <gtest/gtest.h>

#include "karts/follower.h"
#include "karts/kart_fixture.h"
#include "karts/path_intersection_data_checker.h"
#include "platform/gui/immediate_gui.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"

namespace tarmac {
namespace {

using test::KartScene;

// Sets a probe beside a straight path, and in some cases a follower, then checks what they draw
// and where they stand after a frame or two. The probe projects its position onto the path and
// keeps the result as a record, which feeds its debug shapes, line renderer and text box; the
// follower takes its path distance from that probe and adds a shift. With waypoints at x = -20,
// -10, 0, 10 and 20, the projections and distances can be read straight off the x axis. Several
// cases switch playing off, which keeps the mouse from moving the probe while the record is still
// updated.
class ProbeScene : public KartScene {
 public:
  // A straight open path along x from -20 to 20, waypoints every 10.
  ProbeScene() : KartScene({{-20, 0, 0}, {20, 0, 0}}, 5) {
    // The unrotated camera looks along +z from a height of 5, so screen points below the middle
    // row look down at the ground and points above it never meet it. The mouse cases depend on
    // this.
    GameObject* cam = engine.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 5, -20});
    cam->AddComponent<Camera>();
    // HasLine and the sphere count read the collected shapes, so collecting has to be on before
    // the first frame under test.
    engine.debug.collect = true;
  }
  PathIntersectionDataChecker* Probe(Vector3 at) {
    GameObject* g = engine.CreateGameObject("Probe");
    g->transform().SetPosition(at);
    auto* probe = g->AddComponent<PathIntersectionDataChecker>();
    Set(*probe, "_splineFormer", road->gameObject().name);
    return probe;
  }
  // The target is looked up by name during this call, so its object has to be created first; an
  // empty name leaves the field unset. The starting place is off the path and differs from each
  // expected place, so a follower that failed to move cannot pass by chance.
  Follower* Follow(const std::string& target, float shift) {
    GameObject* g = engine.CreateGameObject("Follower");
    g->transform().SetPosition({0, 7, 7});
    auto* follower = g->AddComponent<Follower>();
    Set(*follower, "_splineFormer", road->gameObject().name);
    if (!target.empty()) Set(*follower, "_target", target);
    Set(*follower, "_shift", shift);
    return follower;
  }
  bool HasLine(Vector3 from, Vector3 to, Color color) {
    // The direction counts: a line drawn from `to` to `from` does not match. The ends are compared
    // with a tolerance, the colour exactly.
    for (const DebugShape& s : engine.debug.Shapes())
      if (s.kind == DebugShape::Kind::Line && test::Near(s.a, from) && test::Near(s.b, to) && s.color == color)
        return true;
    return false;
  }
};

TEST(PathProbeTest, ShowsTheWayFromTheProbeToThePath) {
  ProbeScene scene;
  PathIntersectionDataChecker* probe = scene.Probe({3, 0, 4});
  scene.engine.SetPlaying(false);
  scene.Frames(1);
  EXPECT_TRUE(test::Near(probe->Data().VectorToPath, {0, 0, -4}));
  EXPECT_TRUE(test::Near(probe->ClosestPoint(), {3, 0, 0}));
  EXPECT_TRUE(scene.HasLine({3, 0, 4}, {3, 0, 0}, Color(1, 0, 0, 1))) << "the red ray ends on the path";
  // The projection falls in the segment from x = 0 to x = 10, so this ray runs from the segment's
  // start to the closest point, 3 along.
  EXPECT_TRUE(scene.HasLine({0, 0, 0}, {3, 0, 0}, Color(0, 1, 1, 1))) << "the cyan ray along the projection";

  const LineRenderer& line = probe->LineRenderer();
  // The points are relative to the probe, so the line starts at zero and ends at the vector to the
  // path, not at the world point (3, 0, 0).
  EXPECT_FALSE(line.useWorldSpace);
  ASSERT_EQ(line.positions.size(), 2u);
  EXPECT_TRUE(test::Near(line.positions[0], {0, 0, 0}));
  EXPECT_TRUE(test::Near(line.positions[1], {0, 0, -4}));
  EXPECT_EQ(line.startColor, Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(line.startWidth, 0.1f);

  // Spheres of 0.1 (the spline's nodes draw bigger ones): the closest point in the colour
  // current then, the segment's ends in cyan.
  int cyanSpheres = 0;
  bool closest = false;
  for (const DebugShape& s : scene.engine.debug.Shapes()) {
    if (s.kind != DebugShape::Kind::Sphere || s.radius != 0.1f) continue;
    if (test::Near(s.a, {3, 0, 0})) closest = true;
    if (s.color == Color(0, 1, 1, 1)) ++cyanSpheres;
  }
  EXPECT_TRUE(closest);
  // One for each end of the segment, so the closest point must not be drawn in cyan as well.
  EXPECT_EQ(cyanSpheres, 2);

  const auto& items = Gui(scene.engine).items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].kind, GuiItem::Kind::Box);
  EXPECT_EQ(items[1].text, probe->Data().ToString());
  EXPECT_GT(items[1].rect.width, 0);
  EXPECT_GT(items[1].rect.height, 3 * 7) << "room for the record's seven lines";
}

struct MouseCase {
  const char* name;
  bool playing;
  Vector2 mouse;  // pixels from the bottom-left of the 1280 x 720 screen
  bool moves;
};

class ProbeMouse : public ::testing::TestWithParam<MouseCase> {};

TEST_P(ProbeMouse, FollowsTheMouseOverTheGroundOnlyWhilePlaying) {
  const MouseCase& c = GetParam();
  ProbeScene scene;
  PathIntersectionDataChecker* probe = scene.Probe({3, 0, 4});
  scene.engine.SetPlaying(c.playing);
  scene.engine.input.SetMousePosition(c.mouse);
  scene.Frames(1);
  const Vector3 at = probe->transform().position();
  if (c.moves) {
    EXPECT_NEAR(at.y, 0, 1e-3f);
    EXPECT_FALSE(test::Near(at, {3, 0, 4}, 0.5f));
  } else {
    EXPECT_TRUE(test::Near(at, {3, 0, 4}));
  }
  // Holds even when the mouse has moved the probe in this frame: the projection is taken before
  // the move, so the record trails the new position until a later frame.
  EXPECT_TRUE(test::Near(probe->Data().VectorToPath, {0, 0, -4})) << "the record is of where it stood";
}

// The first and last cases use the same pixel and differ only in playing, so a probe that moves in
// the last one ignores that state.
INSTANTIATE_TEST_SUITE_P(Pointers, ProbeMouse,
                         ::testing::Values(MouseCase{"BelowTheHorizon", true, {900, 100}, true},
                                           MouseCase{"AboveTheHorizon", true, {640, 700}, false},
                                           MouseCase{"NotPlaying", false, {900, 100}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FollowCase {
  const char* name;
  float shift;
  float x;  // where the follower stands on the path
};

class FollowerPlace : public ::testing::TestWithParam<FollowCase> {};

TEST_P(FollowerPlace, StandsAtTheProbesPathDistancePlusItsShift) {
  ProbeScene scene;
  scene.Probe({0, 0, 3});  // path distance 20 from the start at x = -20
  scene.engine.SetPlaying(false);
  Follower* follower = scene.Follow("Probe", GetParam().shift);
  // With two frames the probe's record is filled by the time the follower last reads it, whichever
  // of the two updates first.
  scene.Frames(2);
  EXPECT_TRUE(test::Near(follower->transform().position(), {GetParam().x, 0, 0}));
}

// From distance 20, a shift of 5 gives 25, which is x = 5, and -5 gives 15, which is x = -5. A
// shift of 30 gives 50 on a path 40 long, and as the path is open the follower stops at its end, x
// = 20, and does not wrap round.
INSTANTIATE_TEST_SUITE_P(Shifts, FollowerPlace,
                         ::testing::Values(FollowCase{"Ahead", 5, 5}, FollowCase{"Behind", -5, -5},
                                           FollowCase{"PastTheOpenEnd", 30, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FollowerTest, WithoutATargetItStaysWhereItIs) {
  ProbeScene scene;
  Follower* follower = scene.Follow("", 5);
  scene.Frames(2);
  EXPECT_TRUE(test::Near(follower->transform().position(), {0, 7, 7}));
}

}  // namespace
}  // namespace tarmac
