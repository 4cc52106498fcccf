// Static colliders cost a step nothing while nobody touches them: the world looks only at the
// colliders that move with bodies and at static ones that were moved or changed. Each way of
// changing a static collider is still seen by the next step.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "physics_fixture.h"

namespace tarmac::testing {
namespace {

// Moves its object once, from its Update, as a level's script would.
class MoveOnce : public Behaviour {
 public:
  Vector3 to;
  void Update() override {
    if (done_) return;
    done_ = true;
    transform().SetPosition(to);
  }
  static void Describe(TypeInfo<MoveOnce>&) {}

 private:
  bool done_ = false;
};
TARMAC_REGISTER(MoveOnce)

constexpr int kTargetLayer = 3;
constexpr int kScenery = 500;

class StaticCollidersTest : public PhysicsTest {
 protected:
  // A ball resting on the ground, 500 boxes of scenery out of the way, and a target box 10 m
  // ahead of the origin (its near face at 9.5 m) on a layer of its own, under a static parent.
  void SetUp() override {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    ball = Ball("Ball", {0, 0.5f, 0}, 0.5f, 1);
    for (int i = 0; i < kScenery; ++i) Box("Scenery", {100.0f + 3 * (i % 20), 0, 3.0f * (i / 20)}, {1, 1, 1});
    holder = engine.CreateGameObject("Holder");
    target = engine.CreateGameObject("Target", &holder->transform());
    target->layer = kTargetLayer;
    target->transform().SetPosition({0, 0, 10});
    box = target->AddComponent<BoxCollider>();
    Run(1);
  }

  // Distance to the target along the z axis from the origin, if the ray meets it.
  std::optional<float> TargetDistance() {
    RaycastHit hit;
    if (!physics.Raycast({0, 0, 0}, Vector3::forward(), hit, 100, 1 << kTargetLayer)) return std::nullopt;
    return hit.distance;
  }

  GameObject* ball = nullptr;
  GameObject* holder = nullptr;
  GameObject* target = nullptr;
  BoxCollider* box = nullptr;
};

TEST_F(StaticCollidersTest, ALevelsSceneryIsNotVisitedEachStep) {
  ASSERT_EQ(TargetDistance(), std::optional<float>(9.5f));
  Run(0.5f);
  EXPECT_EQ(physics.collidersVisited(), 1) << "only the ball's collider, none of the 502 static ones";
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f) << "the ground still carries the ball";
}

struct StaticChange {
  const char* name;
  std::function<void(StaticCollidersTest&, GameObject& target, BoxCollider& box)> change;
  std::optional<float> distance;  // to the target after the next step; none when it is not met
};
void PrintTo(const StaticChange& c, std::ostream* os) { *os << c.name; }

class StaticChangeTest : public StaticCollidersTest, public ::testing::WithParamInterface<StaticChange> {};

TEST_P(StaticChangeTest, IsSeenByTheNextStepAndThenLeftAlone) {
  const StaticChange& c = GetParam();
  c.change(*this, *target, *box);
  // A script's Update comes after the frame's step: its move is taken in the next frame's.
  Run(2 * engine.time.fixedDeltaTime);
  const std::optional<float> distance = TargetDistance();
  ASSERT_EQ(distance.has_value(), c.distance.has_value());
  if (distance) {
    EXPECT_NEAR(*distance, *c.distance, 1e-3f);
  }
  Run(engine.time.fixedDeltaTime);
  EXPECT_EQ(physics.collidersVisited(), 1) << "once taken, the change costs the following steps nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StaticChangeTest,
    ::testing::Values(
        StaticChange{"MovedByAScript",
                     [](auto&, GameObject& t, BoxCollider&) { t.AddComponent<MoveOnce>()->to = {0, 0, 20}; }, 19.5f},
        StaticChange{"MovedByHand", [](auto&, GameObject& t, BoxCollider&) { t.transform().SetPosition({0, 0, 30}); },
                     29.5f},
        StaticChange{"ParentMoved",
                     [](auto&, GameObject& t, BoxCollider&) { t.transform().parent()->SetPosition({0, 0, 5}); }, 14.5f},
        StaticChange{"Scaled", [](auto&, GameObject& t, BoxCollider&) { t.transform().SetLocalScale({1, 1, 5}); },
                     7.5f},
        StaticChange{"Resized", [](auto&, GameObject&, BoxCollider& b) { b.size = {1, 1, 3}; }, 8.5f},
        StaticChange{"CentreMoved", [](auto&, GameObject&, BoxCollider& b) { b.center = {0, 0, -2}; }, 7.5f},
        StaticChange{"LayerChanged", [](auto&, GameObject& t, BoxCollider&) { t.layer = kTargetLayer + 1; },
                     std::nullopt},
        StaticChange{"BecameATriggerNotQueried",
                     [](auto&, GameObject&, BoxCollider& b) {
                       b.isTrigger = true;
                       Physics::Of(b.engine()).queriesHitTriggers = false;
                     },
                     std::nullopt},
        StaticChange{"Disabled", [](auto&, GameObject&, BoxCollider& b) { b.SetEnabled(false); }, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A body asleep on a static collider wakes when the collider moves under it: here the ground
// slides until the ball sits on its edge, and the ball rolls off.
TEST_F(StaticCollidersTest, ABodyAsleepOnAMovedStaticColliderWakes) {
  Run(3);
  ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
  engine.Find("Ground")->transform().SetPosition({10.3f, -0.5f, 0});
  Run(2);
  EXPECT_LT(ball->transform().position().y, -1.0f);
}

}  // namespace
}  // namespace tarmac::testing
