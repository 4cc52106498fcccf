// OnCollisionEnter and OnTriggerEnter: both objects hear of each new pair, once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/physics_fixture.h"

namespace tarmac::testing {
namespace {

// One callback as its listener received it. Names are kept as strings rather than object pointers,
// so a record can still be read after a callback has destroyed the object it names.
struct Heard {
  std::string self;
  std::string other;
  bool trigger;
  Vector3 normal;
  Vector3 relativeVelocity;
};
// Shared by every ContactListener in this file, so counts hold only if a test starts with it
// empty; SetUp clears it.
std::vector<Heard> heard;

class ContactListener : public Behaviour {
 public:
  void OnCollisionEnter(const Collision& c) override {
    heard.push_back({gameObject().name, c.gameObject->name, false, c.normal, c.relativeVelocity});
  }
  // A trigger event carries no contact data, so normal and relativeVelocity are left at their
  // defaults and mean nothing when trigger is true.
  void OnTriggerEnter(GameObject& other) override { heard.push_back({gameObject().name, other.name, true, {}, {}}); }
  static void Describe(TypeInfo<ContactListener>&) {}
};
TARMAC_REGISTER(ContactListener)

class ContactCallbacksTest : public PhysicsTest {
 protected:
  void SetUp() override { heard.clear(); }
  int Count(const std::string& self, const std::string& other, bool trigger) {
    int n = 0;
    // The bool adds 0 or 1. Direction matters: Crate hearing Ground and Ground hearing Crate are
    // separate records.
    for (auto& h : heard) n += h.self == self && h.other == other && h.trigger == trigger;
    return n;
  }
};

TEST_F(ContactCallbacksTest, CollisionIsHeardOnceByBothSides) {
  Box("Ground", {0, -0.5f, 0}, {10, 1, 10})->AddComponent<ContactListener>();
  Box("Crate", {0, 2, 0}, {1, 1, 1}, 1)->AddComponent<ContactListener>();
  Run(3);  // falls, lands, settles, rests
  EXPECT_EQ(Count("Crate", "Ground", false), 1);
  EXPECT_EQ(Count("Ground", "Crate", false), 1);
  // With each side counted once, a total of 2 rules out any extra record, such as a trigger event
  // for the same pair.
  EXPECT_EQ(heard.size(), 2u);
  for (auto& h : heard) {
    if (h.self == "Crate") {
      EXPECT_GT(h.normal.y, 0.9f) << "the ground pushes the crate up";
      // Relative velocity is the other object's minus the listener's own. The crate drops 1.5 m,
      // so at 9.81 m/s² it lands at about -5.4, and 0 - (-5.4) is positive for the crate and
      // negative for the ground.
      EXPECT_GT(h.relativeVelocity.y, 3) << "the ground comes up at the falling crate";
    } else {
      EXPECT_LT(h.normal.y, -0.9f);
      EXPECT_LT(h.relativeVelocity.y, -3);
    }
  }
}

TEST_F(ContactCallbacksTest, LeavingAndComingBackIsANewContact) {
  Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  GameObject* crate = Box("Crate", {0, 1, 0}, {1, 1, 1}, 1);
  crate->AddComponent<ContactListener>();
  Run(1);
  ASSERT_EQ(Count("Crate", "Ground", false), 1);
  // Lifts the crate clear of the ground, which ends the old contact; the second landing must then
  // count as a new pair.
  crate->transform().SetPosition({0, 3, 0});
  Run(2);
  EXPECT_EQ(Count("Crate", "Ground", false), 2);
}

TEST_F(ContactCallbacksTest, TriggerIsHeardOnceByBothAndStopsNothing) {
  GameObject* gate = Box("Gate", {0, 0, 0}, {4, 1, 4});
  gate->GetComponent<BoxCollider>()->isTrigger = true;
  gate->AddComponent<ContactListener>();
  GameObject* ball = Ball("Ball", {0, 3, 0}, 0.25f, 1);
  ball->AddComponent<ContactListener>();
  Run(2);
  EXPECT_EQ(Count("Ball", "Gate", true), 1);
  EXPECT_EQ(Count("Gate", "Ball", true), 1);
  EXPECT_EQ(Count("Ball", "Gate", false), 0) << "no contact response, no collision";
  EXPECT_LT(ball->transform().position().y, -5) << "it fell straight through";
}

TEST_F(ContactCallbacksTest, TriggerOnAMovingBodyReachesTheBodysObject) {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* pad = Box("Pad", {0, 0.5f, 10}, {2, 1, 2});
  pad->GetComponent<BoxCollider>()->isTrigger = true;
  GameObject* cart = Box("Cart", {0, 0.5f, 0}, {1, 1, 1}, 1);
  cart->GetComponent<Rigidbody>()->useGravity = false;
  GameObject* sensor = engine.CreateGameObject("Sensor", &cart->transform());
  auto* sensorBox = sensor->AddComponent<BoxCollider>();
  sensorBox->isTrigger = true;
  // Puts the sensor ahead of the cart, so it meets the pad before the cart's own box does. That
  // box starts with its front at z = 0.5 and the pad begins at z = 9: 8.5 m at 5 m/s takes 1.7 s,
  // well within the 3 s run.
  sensorBox->center = {0, 0, 1};
  cart->AddComponent<ContactListener>();
  pad->AddComponent<ContactListener>();
  cart->GetComponent<Rigidbody>()->SetVelocity({0, 0, 5});
  Run(3);
  EXPECT_EQ(Count("Cart", "Pad", true), 2) << "once for the sensor, once for the cart's own box";
  EXPECT_EQ(Count("Pad", "Cart", true), 2);
}

class SelfDestroyer : public Behaviour {
 public:
  void OnCollisionEnter(const Collision& c) override {
    engine().DestroyImmediate(c.gameObject);
    // Its own object goes last, because engine() is reached through this component, which belongs
    // to that object.
    engine().DestroyImmediate(&gameObject());
  }
  static void Describe(TypeInfo<SelfDestroyer>&) {}
};
TARMAC_REGISTER(SelfDestroyer)

TEST_F(ContactCallbacksTest, CallbackMayDestroyBothObjects) {
  Box("Ground", {0, -0.5f, 0}, {10, 1, 10})->AddComponent<ContactListener>();
  Box("Crate", {0, 1, 0}, {1, 1, 1}, 1)->AddComponent<SelfDestroyer>();
  // Starts at the same height as Crate, so both contacts fall due at about the same time. Once
  // Crate's callback has destroyed Ground, no event naming Ground may still reach Other.
  Box("Other", {3, 1, 0}, {1, 1, 1}, 1)->AddComponent<ContactListener>();
  Run(2);
  EXPECT_EQ(engine.Find("Crate"), nullptr);
  EXPECT_EQ(engine.Find("Ground"), nullptr);
  ASSERT_NE(engine.Find("Other"), nullptr);
  EXPECT_EQ(Count("Other", "Ground", false), 0) << "the ground was gone before the other crate landed";
}

}  // namespace
}  // namespace tarmac::testing
