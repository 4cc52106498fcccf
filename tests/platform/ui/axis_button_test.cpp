// On-screen controls of the virtual axes: a pointer held on an AxisButton holds its axis; the
// devices' value and the on-screen one meet with the one pushed further winning.
#include "platform/ui/axis_button.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/reflection_json.h"
#include "platform/scene/primitives.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/builtin_mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/event_trigger.h"

namespace tarmac {
namespace {

// A virtual axis is driven from two sides, devices and on-screen controls, and these tests read
// what Input makes of both. The table feeds it pairs of values directly. The button test goes the
// whole way: a pointer event reaches an EventTrigger, whose bindings call AxisButton, which moves
// the axis. A last test, apart from input, checks which components a sphere made from code
// receives.
struct AxisCase {
  const char* name;
  float device;
  float screen;
  float seen;
};

class AxisSources : public ::testing::TestWithParam<AxisCase> {};

TEST_P(AxisSources, TheValuePushedFurtherWins) {
  const AxisCase& c = GetParam();
  Input input;
  input.SetAxis("Horizontal", c.device);
  input.SetScreenAxis("Horizontal", c.screen);
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), c.seen);
  // The other axis must stay at rest.
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0);
}

// Distance from zero decides and the sign is kept: of 0.3 and -0.8 the result is -0.8. A screen
// value of 3 is read as 1. The names become part of the test names, where GoogleTest allows no
// spaces.
INSTANTIATE_TEST_SUITE_P(Values, AxisSources,
                         ::testing::Values(AxisCase{"OnlyTheKeys", 0.5f, 0, 0.5f}, AxisCase{"OnlyTheScreen", 0, -1, -1},
                                           AxisCase{"ScreenFurther", 0.3f, -0.8f, -0.8f},
                                           AxisCase{"KeysFurther", -1, 0.4f, -1},
                                           AxisCase{"ClampedToOne", 0, 3, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AxisButtonTest, HoldsItsAxisWhileThePointerIsDownOnIt) {
  Engine engine;
  // Builds a control the way scene data would: the bindings are JSON naming the target object and
  // the method. For the left one, pointerDown becomes a list with one entry, target Left and call
  // AxisButton.Press.
  auto make = [&](const char* name, float value) {
    GameObject* g = engine.CreateGameObject(name);
    auto* b = g->AddComponent<AxisButton>();
    b->axis = "Horizontal";
    b->value = value;
    auto* trigger = g->AddComponent<EventTrigger>();
    SceneObjectResolver refs(engine);
    auto binding = [&](const char* call) {
      return nlohmann::json::array({nlohmann::json{{"target", name}, {"call", call}}});
    };
    WriteField(*trigger, "pointerDown", binding("AxisButton.Press"), refs);
    WriteField(*trigger, "endDrag", binding("AxisButton.Release"), refs);
    return g;
  };
  auto event = [](PointerEventKind kind) {
    PointerEventData e;
    e.kind = kind;
    return e;
  };
  GameObject* left = make("Left", -1);
  GameObject* right = make("Right", 1);
  engine.Step(0.02);
  SendPointer(*left, event(PointerEventKind::Down));
  // Read straight after the event with no step in between, so a press has to take effect at once.
  EXPECT_FLOAT_EQ(engine.input.GetAxis("Horizontal"), -1);
  SendPointer(*right, event(PointerEventKind::Down));
  // Left lets go while Right is still held. Its release must not reset the axis to 0, since Right
  // pressed later.
  SendPointer(*left, event(PointerEventKind::EndDrag));
  EXPECT_FLOAT_EQ(engine.input.GetAxis("Horizontal"), 1) << "the later press keeps the axis";
  SendPointer(*right, event(PointerEventKind::EndDrag));
  EXPECT_FLOAT_EQ(engine.input.GetAxis("Horizontal"), 0);
  SendPointer(*left, event(PointerEventKind::Down));
  // No release event follows, so switching the control off has to free the axis by itself;
  // otherwise it would stay at -1.
  left->GetComponent<AxisButton>()->SetEnabled(false);
  EXPECT_FLOAT_EQ(engine.input.GetAxis("Horizontal"), 0) << "a control switched off lets go";
}

TEST(PrimitivesTest, ASphereFromCodeShowsTheBuiltInSphereWithOrWithoutItsCollider) {
  Engine engine;
  GameObject& parent = *engine.CreateGameObject("Parent");
  // Off the origin, so a ball left at the world's origin would fail the position check below.
  parent.transform().SetPosition({5, 0, 0});
  GameObject& ball = CreatePrimitive(engine, PrimitiveType::Sphere, "Ball", &parent.transform());
  // No parent, and the last argument turns the collider off.
  GameObject& dot = CreatePrimitive(engine, PrimitiveType::Sphere, "Dot", nullptr, false);
  EXPECT_EQ(ball.transform().parent(), &parent.transform());
  EXPECT_EQ(ball.transform().position(), Vector3(5, 0, 0)) << "at its parent's origin";
  for (GameObject* g : {&ball, &dot}) {
    ASSERT_NE(g->GetComponent<MeshFilter>(), nullptr);
    EXPECT_EQ(g->GetComponent<MeshFilter>()->mesh, BuiltinMesh("sphere"));
    EXPECT_NE(g->GetComponent<MeshRenderer>(), nullptr);
  }
  EXPECT_NE(ball.GetComponent<SphereCollider>(), nullptr);
  EXPECT_EQ(dot.GetComponent<SphereCollider>(), nullptr);
}

}  // namespace
}  // namespace tarmac
