// The mirror between the engine's left-handed frame and Bullet's right-handed one.
#include <gtest/gtest.h>

#include <LinearMath/btTransformUtil.h>

#include "platform/math/math_expect.h"
#include "platform/physics/bullet_convert.h"

namespace tarmac {
namespace {

TEST(BulletConvert, PointsAndRotationsRoundTrip) {
  Vector3 p{1.5f, -2, 3.25f};
  EXPECT_EQ(FromBullet(ToBullet(p)), p);
  for (Vector3 euler : {Vector3{0, 90, 0}, Vector3{30, -45, 10}, Vector3{170, 20, -80}}) {
    Quaternion q = Quaternion::Euler(euler);
    EXPECT_TRUE(FromBullet(ToBullet(q)) == q) << euler.x << "," << euler.y << "," << euler.z;
  }
  Vector3 w{0.3f, -1, 2};
  EXPECT_EQ(AxialFromBullet(AxialToBullet(w)), w);
}

// A rotation done in Bullet on the mirrored point lands on the mirror of the engine's result.
TEST(BulletConvert, RotationsAgreeAcrossTheMirror) {
  for (Vector3 euler : {Vector3{0, 90, 0}, Vector3{30, -45, 10}, Vector3{-60, 135, 45}}) {
    Quaternion q = Quaternion::Euler(euler);
    for (Vector3 v : {Vector3::forward(), Vector3::right(), Vector3{1, 2, 3}}) {
      Vector3 engine = q * v;
      Vector3 bullet = FromBullet(btTransform(ToBullet(q)) * ToBullet(v));
      EXPECT_TRUE(test::Near(bullet, engine, 1e-5f));
    }
  }
  // A quarter turn about up takes forward to right in the engine's frame.
  Vector3 turned = FromBullet(btTransform(ToBullet(Quaternion::Euler(0, 90, 0))) * ToBullet(Vector3::forward()));
  EXPECT_TRUE(test::Near(turned, Vector3::right(), 1e-5f));
}

// Spinning at w for a time t in Bullet is the engine's AngleAxis(|w| t, w) turn.
TEST(BulletConvert, AngularVelocityTurnsTheWayItsAxisSays) {
  Vector3 w{0, 1.2f, 0.4f};  // rad/s
  float t = 0.5f;
  btTransform start = btTransform::getIdentity();
  btTransform end;
  btTransformUtil::integrateTransform(start, btVector3(0, 0, 0), AxialToBullet(w), t, end);
  Quaternion expected = Quaternion::AngleAxis(w.magnitude() * t * Mathf::kRad2Deg, w);
  EXPECT_TRUE(FromBullet(end.getRotation()) == expected);
}

}  // namespace
}  // namespace tarmac
