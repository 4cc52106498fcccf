// Bodies under gravity, forces and hand moves, and the transforms that follow them.
#include <gtest/gtest.h>

#include "platform/math/math_expect.h"
#include "platform/physics/physics_fixture.h"

namespace tarmac::testing {
namespace {

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, FallsAndRestsOnABox) {
  Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  GameObject* crate = Box("Crate", {0, 3, 0}, {1, 1, 1}, 2);
  auto* rb = crate->GetComponent<Rigidbody>();
  Run(0.5f);
  // At 9.81 m/s² half a second gives about 1.2 m of fall and 4.9 m/s, so both bounds leave room
  // for the step size.
  EXPECT_LT(crate->transform().position().y, 2.0f) << "it falls";
  EXPECT_LT(rb->velocity.y, -3.0f);
  Run(3);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f) << "it rests on the ground's top face";
  EXPECT_NEAR(rb->velocity.magnitude(), 0, 0.05f);
  EXPECT_TRUE(test::Near(rb->position(), crate->transform().position(), 1e-4f));
  EXPECT_FALSE(crate->transform().hasChanged) << "the world consumed its own write";
}

TEST_F(RigidbodyTest, DynamicMeshIsRefusedWithAClearError) {
  GameObject* g = engine.CreateGameObject("Rock");
  g->AddComponent<Rigidbody>();
  FlatGrid(*g->AddComponent<MeshCollider>(), 2, 1);
  // The combination is not refused by an exception: the world keeps stepping and the fault is
  // looked for in the engine's log afterwards.
  Run(0.1f);
  EXPECT_TRUE(Logged("MeshCollider on 'Rock' cannot move with the dynamic Rigidbody"));
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityByTheirOwnRule) {
  struct Case {
    ForceMode mode;
    float amount;
    float expectedDeltaV;  // on a 2 kg body over one 0.02 s step
  };
  // Force and Acceleration act over the step, so they are multiplied by 0.02 s; Impulse and
  // VelocityChange act at once. Only Force and Impulse are divided by the mass. An amount of 10
  // thus gives 0.1, 0.2, 5 and 10 m/s.
  const Case cases[] = {
      {ForceMode::Force, 10, 10 / 2.0f * 0.02f},
      {ForceMode::Acceleration, 10, 10 * 0.02f},
      {ForceMode::Impulse, 10, 10 / 2.0f},
      {ForceMode::VelocityChange, 10, 10},
  };
  for (const Case& c : cases) {
    GameObject* g = Ball("Ball", {0, 0, 0}, 0.5f, 2);
    auto* rb = g->GetComponent<Rigidbody>();
    rb->useGravity = false;
    Run(0.02f);
    rb->AddForce({0, 0, c.amount}, c.mode);
    Run(0.02f);
    EXPECT_NEAR(rb->velocity.z, c.expectedDeltaV, 1e-3f) << "mode " << static_cast<int>(c.mode);
    EXPECT_GT(g->transform().position().z, 0);
    // The next case puts its ball at the same point, where a ball left over from this one would
    // overlap it and disturb the measured speed.
    engine.DestroyImmediate(g);
  }
}

TEST_F(RigidbodyTest, RelativeForceAndTorqueUseTheEngineAxes) {
  GameObject* g = Box("Crate", {0, 0, 0}, {1, 1, 1}, 1);
  auto* rb = g->GetComponent<Rigidbody>();
  rb->useGravity = false;
  g->transform().SetRotation(Quaternion::Euler(0, 90, 0));  // facing +x
  Run(0.02f);
  // The body's own forward points along world +x after the quarter turn, so a relative push along
  // z must show up as velocity along x.
  rb->AddRelativeForce({0, 0, 1}, ForceMode::VelocityChange);
  Run(0.02f);
  EXPECT_TRUE(test::Near(rb->velocity, {1, 0, 0}, 1e-3f));

  // A positive turn about up swings forward towards right.
  rb->SetVelocity({});
  g->transform().SetRotation(Quaternion::identity());
  Run(0.02f);
  rb->AddTorque({0, 2, 0}, ForceMode::VelocityChange);
  // At 2 rad/s, 0.2 s turns the crate by about 0.4 rad, which gives forward an x of about sin 0.4
  // = 0.39.
  Run(0.2f);
  EXPECT_NEAR(rb->angularVelocity.y, 2, 0.05f);
  EXPECT_GT(g->transform().forward().x, 0.2f);
}

TEST_F(RigidbodyTest, ForceAtAPointOffTheCentreTurnsTheBody) {
  GameObject* g = Box("Crate", {0, 0, 0}, {1, 1, 1}, 1);
  auto* rb = g->GetComponent<Rigidbody>();
  rb->useGravity = false;
  Run(0.02f);
  // Pushing the right side forwards turns the front to the left: a negative turn about up.
  rb->AddForceAtPosition({0, 0, 1}, {0.5f, 0, 0}, ForceMode::Impulse);
  Run(0.02f);
  EXPECT_NEAR(rb->velocity.z, 1, 1e-3f);
  // The arm (0.5, 0, 0) crossed with the push (0, 0, 1) gives (0, -0.5, 0). A 1 kg unit cube has a
  // moment of inertia of 1/6, so the spin is about -3 rad/s. The linear speed is still impulse
  // over mass, wherever the push lands.
  EXPECT_LT(rb->angularVelocity.y, -0.5f);
}

TEST_F(RigidbodyTest, TransformMovedByHandTeleportsTheBody) {
  GameObject* g = Ball("Ball", {0, 10, 0}, 0.5f, 1);
  auto* rb = g->GetComponent<Rigidbody>();
  Run(0.2f);
  // Kept for the last check: one more step of gravity must make the speed a little more negative,
  // while a teleport that cleared the velocity would leave it near zero.
  float fallSpeed = rb->velocity.y;
  g->transform().SetPosition({5, 20, 0});
  Run(0.02f);
  EXPECT_NEAR(g->transform().position().x, 5, 1e-4f);
  // The wide tolerance allows for the step of falling that follows the move.
  EXPECT_NEAR(g->transform().position().y, 20, 0.2f);
  EXPECT_LT(rb->velocity.y, fallSpeed) << "a teleport keeps the velocity";
}

TEST_F(RigidbodyTest, KinematicBodyTravelsToItsTargetAndPushes) {
  GameObject* pusher = Box("Pusher", {0, 0.5f, 0}, {1, 1, 1}, 1);
  auto* rb = pusher->GetComponent<Rigidbody>();
  rb->isKinematic = true;
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* crate = Box("Crate", {0, 0.5f, 2}, {1, 1, 1}, 1);
  Run(0.5f);
  EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-4f) << "gravity does not move it";
  for (int i = 1; i <= 100; ++i) {
    // A fresh target for each step, 0.04 m beyond the last, so the body has a steady speed to hand
    // on to what it touches. The last target is 100 * 0.04 = 4.
    rb->MovePosition({0, 0.5f, i * 0.04f});
    Run(0.02f);
  }
  EXPECT_NEAR(pusher->transform().position().z, 4, 1e-3f);
  EXPECT_NEAR(rb->velocity.z, 2, 0.05f) << "the move's speed: 0.04 m per 0.02 s";
  // With the pusher's centre at 4 its front face is at 4.5, and a crate half a metre deep on each
  // side of its centre must have been moved to about 5.
  EXPECT_GT(crate->transform().position().z, 4.5f) << "the crate was pushed ahead";

  // A turn is spread over the step the same way: 9 degrees in 0.02 s is 7.85 rad/s about up.
  rb->MoveRotation(Quaternion::Euler(0, 9, 0));
  Run(0.02f);
  EXPECT_NEAR(pusher->transform().eulerAngles().y, 9, 1e-3f);
  EXPECT_NEAR(rb->angularVelocity.y, 9 * Mathf::kDeg2Rad / 0.02f, 0.01f);
  // No new position target was given for this step, so the 2 m/s of the earlier moves must not
  // linger.
  EXPECT_NEAR(rb->velocity.magnitude(), 0, 1e-3f) << "it stays where it is";
}

TEST_F(RigidbodyTest, DragSlowsAndGravityCanBeOff) {
  GameObject* g = Ball("Ball", {0, 0, 0}, 0.5f, 1);
  auto* rb = g->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->drag = 1;
  rb->SetVelocity({0, 0, 10});
  // One second is 50 steps of 0.02 s, the exponent used below; the expected speed comes to about
  // 3.72 m/s.
  Run(1);
  EXPECT_NEAR(g->transform().position().y, 0, 1e-4f);
  // v' = v / (1 + drag dt) each step: 10 / 1.02^50.
  EXPECT_NEAR(rb->velocity.z, 10 / std::pow(1.02f, 50.0f), 0.05f);
  rb->useGravity = true;
  Run(0.5f);
  // Drag is still 1, so the fall reaches roughly -3.8 m/s instead of the -4.9 of a free fall; the
  // bound only asks that gravity is back.
  EXPECT_LT(rb->velocity.y, -1);
}

TEST_F(RigidbodyTest, CentreOfMassIsWhereItTurns) {
  GameObject* g = Box("Stick", {0, 0, 0}, {0.2f, 0.2f, 2}, 1);
  auto* rb = g->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->centerOfMass = {0, 0, 1};  // at the front end
  // At 1 rad/s the stick turns by about 57 degrees in the second that follows.
  rb->SetAngularVelocity({0, 1, 0});
  Run(1);
  // The front end stays put while the stick swings about it.
  EXPECT_TRUE(test::Near(g->transform().position() + g->transform().rotation() * Vector3{0, 0, 1}, {0, 0, 1}, 1e-3f));
  // Needed beside the check above, which a stick that never turned would pass as well.
  EXPECT_GT(std::fabs(g->transform().eulerAngles().y), 10);
}

TEST_F(RigidbodyTest, ComponentsJoinAndLeaveAtRunTime) {
  GameObject* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  GameObject* crate = Box("Crate", {0, 2, 0}, {1, 1, 1}, 1);
  Run(2);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);

  // The crate has come to rest by now, so taking its support away must also set it moving again; a
  // body left asleep would hang at 0.5.
  engine.Destroy(ground);
  Run(0.5f);
  EXPECT_LT(crate->transform().position().y, 0) << "with the ground gone it falls";

  // A collider added later makes a floor again.
  GameObject* floor = engine.CreateGameObject("Floor");
  floor->transform().SetPosition({0, -5, 0});
  Run(0.1f);
  // The floor's top is at -5 + 0.5 = -4.5, so the crate should rest at -4. After about 0.6 s of
  // falling it is only near -1.3, still above the floor when the collider appears.
  floor->AddComponent<BoxCollider>()->size = {10, 1, 10};
  Run(3);
  EXPECT_NEAR(crate->transform().position().y, -4, 0.02f);

  // Without its Rigidbody the crate is a static collider: it hangs where it was.
  crate->transform().SetPosition({0, 5, 0});
  engine.DestroyImmediate(crate->GetComponent<Rigidbody>());
  Run(1);
  EXPECT_NEAR(crate->transform().position().y, 5, 1e-4f);
  // A length of 10 reaches the crate's top at 5.5 but not the floor at -4.5, so a hit can only be
  // the crate.
  EXPECT_TRUE(physics.Raycast({0, 10, 0}, Vector3::down(), 10));

  // An inactive object is out of the world.
  crate->SetActive(false);
  RaycastHit hit;
  // The longer ray can reach the floor, 14.5 below its start. It passes through the crate's place
  // on the way, so hitting the floor shows that the crate has left the world.
  ASSERT_TRUE(physics.Raycast({0, 10, 0}, Vector3::down(), hit, 20));
  EXPECT_EQ(hit.gameObject, floor);
}

TEST_F(RigidbodyTest, ChildCollidersMakeOneBody) {
  GameObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  (void)ground;
  GameObject* root = engine.CreateGameObject("Dumbbell");
  root->transform().SetPosition({0, 2, 0});
  // The root has a Rigidbody but no collider of its own; its solid shape comes from the two
  // children, placed evenly so that it lands level.
  root->AddComponent<Rigidbody>()->mass = 2;
  for (float x : {-1.0f, 1.0f}) {
    GameObject* end = engine.CreateGameObject(x < 0 ? "Left" : "Right", &root->transform());
    end->transform().SetLocalPosition({x, 0, 0});
    end->AddComponent<SphereCollider>()->radius = 0.25f;
  }
  Run(3);
  EXPECT_NEAR(root->transform().position().y, 0.25f, 0.02f) << "both balls rest on the ground";
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({1, 5, 0}, Vector3::down(), hit));
  // The hit's object is the child that holds the collider, while its rigidbody is the one on the
  // root above it.
  EXPECT_EQ(hit.gameObject->name, "Right");
  EXPECT_EQ(hit.rigidbody, root->GetComponent<Rigidbody>());
  EXPECT_EQ(hit.collider->attachedRigidbody(), root->GetComponent<Rigidbody>());
}

TEST_F(RigidbodyTest, BadValuesAreReportedNotFatal) {
  GameObject* g = Ball("Ball", {0, 0, 0}, 0.5f, 1);
  g->GetComponent<Rigidbody>()->mass = 0;
  g->layer = 40;
  // Neither bad value stops the run. Each is looked for in the log as its own message, so
  // reporting one must not hide the other.
  Run(0.1f);
  EXPECT_TRUE(Logged("Rigidbody on 'Ball': mass 0.000000 must be a number above 0"));
  EXPECT_TRUE(Logged("object 'Ball' is on layer 40, outside 0..31"));
  EXPECT_LT(g->transform().position().y, 0) << "it still falls, as 1 kg";
}

}  // namespace
}  // namespace tarmac::testing
