// A collider's fields changed while the game runs: the body it belongs to is built again with the
// new shape, and nothing in the world keeps the old one.
#include <gtest/gtest.h>

#include <functional>

#include "platform/physics/physics_fixture.h"

namespace tarmac::testing {
namespace {

struct ColliderChange {
  const char* name;
  std::function<void(BoxCollider&)> first;
  std::function<void(BoxCollider&)> then;  // a frame later, when set
  float restingHeight;                      // of the crate on the ground afterwards
};
void PrintTo(const ColliderChange& c, std::ostream* os) { *os << c.name; }

class ColliderChangeTest : public PhysicsTest, public ::testing::WithParamInterface<ColliderChange> {
 protected:
  // A crate of one body: a 1 m box on its own object and a small ball on a child inside it, so
  // the body keeps something solid when the box stops being solid.
  void SetUp() override {
    Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    crate = Box("Crate", {0, 2, 0}, {1, 1, 1}, 1);
    GameObject* core = engine.CreateGameObject("Core", &crate->transform());
    core->AddComponent<SphereCollider>()->radius = 0.25f;
    Run(2);
  }
  GameObject* crate = nullptr;
};

TEST_P(ColliderChangeTest, TheBodyIsRebuiltWithTheNewShape) {
  const ColliderChange& c = GetParam();
  ASSERT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
  auto& box = *crate->GetComponent<BoxCollider>();
  c.first(box);
  // A query straight after the change already sees a whole world.
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 10, 0}, Vector3::down(), hit, 20));
  EXPECT_EQ(hit.rigidbody, crate->GetComponent<Rigidbody>());
  if (c.then) {
    Run(engine.time.fixedDeltaTime);
    c.then(box);
  }
  Run(2);
  EXPECT_NEAR(crate->transform().position().y, c.restingHeight, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ColliderChangeTest,
    ::testing::Values(ColliderChange{"BecomesATrigger", [](BoxCollider& b) { b.isTrigger = true; }, nullptr, 0.25f},
                      ColliderChange{"TriggerAndSolidAgain", [](BoxCollider& b) { b.isTrigger = true; },
                                     [](BoxCollider& b) { b.isTrigger = false; }, 0.5f},
                      ColliderChange{"GrowsTaller", [](BoxCollider& b) { b.size = {1, 3, 1}; }, nullptr, 1.5f},
                      ColliderChange{"CentreRaised", [](BoxCollider& b) { b.center = {0, 0.25f, 0}; }, nullptr, 0.25f},
                      ColliderChange{"Disabled", [](BoxCollider& b) { b.SetEnabled(false); }, nullptr, 0.25f},
                      ColliderChange{"DisabledAndEnabledAgain", [](BoxCollider& b) { b.SetEnabled(false); },
                                     [](BoxCollider& b) { b.SetEnabled(true); }, 0.5f},
                      ColliderChange{"Removed", [](BoxCollider& b) { b.engine().DestroyImmediate(&b); }, nullptr,
                                     0.25f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarmac::testing
