// Ray casts: length, layer masks, triggers, and what a hit reports.
#include <gtest/gtest.h>

#include "platform/math/math_expect.h"
#include "platform/physics/physics_fixture.h"

namespace tarmac::testing {
namespace {

class RaycastTest : public PhysicsTest {
 protected:
  void SetUp() override {
    // Mass 0 makes Box leave out the Rigidbody, so both targets are static colliders. Their
    // separate layers, 3 and 8, let a mask pick either one.
    near_ = Box("Near", {0, 0, 5}, {2, 2, 2}, 0, 3);   // faces the origin at z = 4
    far_ = Box("Far", {0, 0, 10}, {2, 2, 2}, 0, 8);    // at z = 9
    Run(0.02f);
  }
  GameObject* near_ = nullptr;
  GameObject* far_ = nullptr;
};

TEST_F(RaycastTest, HitsOnlyMaskedLayersAtTheRightDistance) {
  struct Case {
    int mask;
    float maxDistance;
    const char* expected;  // nullptr: no hit
    float distance;
  };
  const Case cases[] = {
      {kAllLayers, 100, "Near", 4},
      {1 << 3, 100, "Near", 4},
      {1 << 8, 100, "Far", 9},
      {(1 << 3) | (1 << 8), 100, "Near", 4},
      {1 << 0, 100, nullptr, 0},
      {kAllLayers, 3.9f, nullptr, 0},  // too short to reach
      {1 << 8, 8.9f, nullptr, 0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    // The direction has length 2 on purpose. Distances are expected in world units, so the nearer
    // face must report 4; measured in multiples of the direction it would be 2.
    bool found = physics.Raycast({0, 0, 0}, {0, 0, 2}, hit, c.maxDistance, c.mask);
    ASSERT_EQ(found, c.expected != nullptr) << "mask " << c.mask << " length " << c.maxDistance;
    if (!found) continue;
    EXPECT_EQ(hit.gameObject->name, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_TRUE(test::Near(hit.point, {0, 0, c.distance}, 1e-3f));
    EXPECT_TRUE(test::Near(hit.normal, {0, 0, -1}, 1e-3f));
    // The boxes have no Rigidbody, so the hit names a collider and an object but no body.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NE(hit.collider, nullptr);
  }
}

TEST_F(RaycastTest, LargeRotatedBoxIsHitExactlyFarFromItsCentre) {
  GameObject* ground = Box("Ground", {0, -0.5f, 0}, {4000, 1, 4000}, 0, 6);
  // A turn about up leaves the top face level at y = 0, so each ray from 0.6 must travel exactly
  // 0.6. The box reaches 2000 from its centre to each side, so z = 1500 is still above it at any
  // such angle.
  ground->transform().SetRotation(Quaternion::Euler(0, 30, 0));
  Run(0.02f);
  for (float z : {0.0f, 300.0f, 1500.0f}) {
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0.3f, 0.6f, z}, Vector3::down(), hit, 5, 1 << 6)) << z;
    EXPECT_NEAR(hit.distance, 0.6f, 1e-4f) << z;
    EXPECT_TRUE(test::Near(hit.normal, Vector3::up(), 1e-5f)) << z;
  }
  // A ray starting inside a collider does not hit it.
  EXPECT_FALSE(physics.Raycast({0, -0.5f, 0}, Vector3::down(), 5, 1 << 6));
}

TEST_F(RaycastTest, ZeroDirectionAndNoLengthHitNothing) {
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 0}));
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 0));
  // The same ray with the default length does hit, so the miss above comes from the zero length
  // and not from the aim.
  EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}));
}

TEST_F(RaycastTest, TriggersCanBeLeftOut) {
  near_->GetComponent<BoxCollider>()->isTrigger = true;
  Run(0.02f);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, Vector3::forward(), hit));
  EXPECT_EQ(hit.gameObject, near_);
  // Near is still in the way, but as a trigger it is now skipped and the ray must go on to Far
  // behind it, not stop with no hit.
  physics.queriesHitTriggers = false;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, Vector3::forward(), hit));
  EXPECT_EQ(hit.gameObject, far_);
}

TEST_F(RaycastTest, MovedStaticColliderIsFoundWhereItWent) {
  near_->transform().SetPosition({0, 0, 20});
  Run(0.02f);
  RaycastHit hit;
  // The mask keeps to Near's layer, as Far now stands in front of it at z = 9. Near is 2 deep, so
  // its face is at 20 - 1 = 19.
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, Vector3::forward(), hit, 100, 1 << 3));
  EXPECT_NEAR(hit.distance, 19, 1e-3f);
  near_->transform().SetLocalScale({1, 1, 4});  // now 8 deep: its face is at z = 16
  Run(0.02f);
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, Vector3::forward(), hit, 100, 1 << 3));
  EXPECT_NEAR(hit.distance, 16, 1e-3f);
}

TEST_F(RaycastTest, MeshColliderIsHitAndRebuiltWhenItsDataChanges) {
  GameObject* g = engine.CreateGameObject("Road");
  g->layer = 5;
  auto* mesh = g->AddComponent<MeshCollider>();
  // Ten cells across 20 m are 2 m each. The ray at (3, 3) meets the middle of the cell from 2 to
  // 4, on the diagonal its two triangles share, so this also checks that a ray cannot slip through
  // between them.
  FlatGrid(*mesh, 10, 20, 0);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({3, 10, 3}, Vector3::down(), hit, 100, 1 << 5));
  EXPECT_NEAR(hit.distance, 10, 1e-3f);
  EXPECT_TRUE(test::Near(hit.normal, Vector3::up(), 1e-4f));
  EXPECT_EQ(hit.collider, mesh);
  // From below the normal faces the ray too.
  ASSERT_TRUE(physics.Raycast({3, -10, 3}, Vector3::up(), hit, 100, 1 << 5));
  EXPECT_TRUE(test::Near(hit.normal, Vector3::down(), 1e-4f));

  // The same component gets new data after it has already been hit, so a shape kept from the first
  // SetMesh would still report 10 instead of 8.
  FlatGrid(*mesh, 10, 20, 2);  // raised by 2
  Run(0.02f);
  ASSERT_TRUE(physics.Raycast({3, 10, 3}, Vector3::down(), hit, 100, 1 << 5));
  EXPECT_NEAR(hit.distance, 8, 1e-3f);
}

TEST(MeshColliderData, BadMeshIsRefusedNamingTheFault) {
  Engine engine;
  auto* mesh = engine.CreateGameObject("Road")->AddComponent<MeshCollider>();
  std::vector<Vector3> three{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  struct Case {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    const char* message;
  };
  const Case cases[] = {
      {three, {0, 1}, "MeshCollider on 'Road': the triangle list has 2 indices, not a whole number of triangles"},
      {three, {0, 1, 3}, "MeshCollider on 'Road': triangle index 3 at position 2 is outside the 3 vertices"},
      {three, {0, -1, 2}, "triangle index -1 at position 1"},
      {{{0, 0, 0}, {1, NAN, 0}, {0, 0, 1}}, {0, 1, 2}, "vertex 1 is not a finite point"},
  };
  // A good mesh of one triangle goes in first, so the count checked after each refusal shows
  // whether SetMesh left the old data alone.
  mesh->SetMesh(three, {0, 1, 2});
  for (const Case& c : cases) {
    try {
      mesh->SetMesh(c.vertices, c.triangles);
      // Reached only if SetMesh did not throw.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const InvalidArgumentError& e) {
      // Looks for a part of the message, since the last two cases give only the fault and leave
      // out the object's name.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(mesh->mesh().triangleCount(), 1) << "the old mesh is kept";
  }
}

TEST_F(RaycastTest, IgnoredLayersPassThroughEachOther) {
  EXPECT_THROW(physics.IgnoreLayerCollision(0, 32), ArgumentOutOfRangeError);
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, 0, 10);
  GameObject* ghost = Ball("Ghost", {0, 2, 0}, 0.5f, 1, 9);
  // On layer 11, which nothing ignores: its landing shows that the floor is solid and that only
  // the pair 9 and 10 was switched off.
  GameObject* solid = Ball("Solid", {3, 2, 0}, 0.5f, 1, 11);
  physics.IgnoreLayerCollision(9, 10);
  // Asked with the layers swapped, as the setting belongs to the pair and not to an order.
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(10, 9));
  Run(2);
  EXPECT_LT(ghost->transform().position().y, -2) << "fell through the floor";
  EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.02f);

  // Meeting again later puts the floor back under it.
  physics.IgnoreLayerCollision(9, 10, false);
  ghost->transform().SetPosition({0, 2, 0});
  // Moving the transform keeps the velocity, so without this the ghost would start again with all
  // the speed of its two-second fall.
  ghost->GetComponent<Rigidbody>()->SetVelocity({});
  Run(2);
  EXPECT_NEAR(ghost->transform().position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace tarmac::testing
