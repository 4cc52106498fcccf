// Colliders that do not move are never paired with each other: n static colliders stacked on one
// spot cost the broadphase nothing between themselves, only their pairs with what moves.
#include <btBulletDynamicsCommon.h>

#include "physics_fixture.h"
#include "platform/physics/physics_world.h"

namespace tarmac::testing {
namespace {

class StaticPairsTest : public PhysicsTest {};

TEST_F(StaticPairsTest, OverlappingStaticCollidersAreOnlyPairedWithTheBodyOnThem) {
  constexpr int kStatic = 40;
  for (int i = 0; i < kStatic; ++i) Box("Slab", {0, 0, 0}, {10, 1, 10});
  GameObject* ball = Ball("Ball", {0, 1.2f, 0}, 0.5f, 1);
  Run(1);
  const int pairs = physics.world().broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
  EXPECT_EQ(pairs, kStatic) << "one pair for each slab with the ball, none between slabs";
  // The slabs still carry the ball.
  EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f);
}

}  // namespace
}  // namespace tarmac::testing
