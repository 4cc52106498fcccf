/*
 * Gives the math tests comparisons that allow for rounding, and printers that make their failures
 * readable. The Near overloads check each component through Close and build their failure message
 * in Differs, which prints both values with the PrintTo functions above it. SameRotation and
 * IsUnit do the same for properties of a quaternion that its raw components do not show directly.
 * Everything is inline because several test files include this header.
 */
#pragma once
// Tolerance comparisons for the math tests. Each returns an AssertionResult that names both
// values, so a failing EXPECT_TRUE(Near(...)) says what came out.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/math/math.h"

namespace tarmac {

// gtest looks for PrintTo in the namespace of the value's type, so these have to stay in tarmac
// and not move into test.
inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Vector3& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Vector4& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
  *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline void PrintTo(const Color& c, std::ostream* os) {
  *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

namespace test {

// An absolute difference, not a relative one. Floats near 10000 are about 0.001 apart, so for
// values that large it amounts to equality; pass a larger tolerance there.
inline constexpr float kTolerance = 1e-4f;

// The shared failure result of the comparisons. It can be streamed into, which SameRotation uses
// to add the axis that went wrong.
template <typename T>
testing::AssertionResult Differs(const T& actual, const T& expected) {
  return testing::AssertionFailure() << testing::PrintToString(actual) << " is not near "
                                     << testing::PrintToString(expected);
}

// False for NaN, so a NaN never passes as near.
inline bool Close(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

inline testing::AssertionResult Near(Vector2 actual, Vector2 expected, float tolerance = kTolerance) {
  if (Close(actual.x, expected.x, tolerance) && Close(actual.y, expected.y, tolerance)) {
    return testing::AssertionSuccess();
  }
  return Differs(actual, expected);
}

inline testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = kTolerance) {
  if (Close(actual.x, expected.x, tolerance) && Close(actual.y, expected.y, tolerance) &&
      Close(actual.z, expected.z, tolerance)) {
    return testing::AssertionSuccess();
  }
  return Differs(actual, expected);
}

inline testing::AssertionResult Near(Vector4 actual, Vector4 expected, float tolerance = kTolerance) {
  if (Close(actual.x, expected.x, tolerance) && Close(actual.y, expected.y, tolerance) &&
      Close(actual.z, expected.z, tolerance) && Close(actual.w, expected.w, tolerance)) {
    return testing::AssertionSuccess();
  }
  return Differs(actual, expected);
}

// Alpha counts as much as the colour channels.
inline testing::AssertionResult Near(Color actual, Color expected, float tolerance = kTolerance) {
  if (Close(actual.r, expected.r, tolerance) && Close(actual.g, expected.g, tolerance) &&
      Close(actual.b, expected.b, tolerance) && Close(actual.a, expected.a, tolerance)) {
    return testing::AssertionSuccess();
  }
  return Differs(actual, expected);
}

// Component-wise, so it tells q from -q; use SameRotation where either sign is right.
inline testing::AssertionResult Near(Quaternion actual, Quaternion expected, float tolerance = kTolerance) {
  if (Close(actual.x, expected.x, tolerance) && Close(actual.y, expected.y, tolerance) &&
      Close(actual.z, expected.z, tolerance) && Close(actual.w, expected.w, tolerance)) {
    return testing::AssertionSuccess();
  }
  return Differs(actual, expected);
}

// Whether both turn the three axes to the same place, without relying on operator==.
inline testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected,
                                             float tolerance = kTolerance) {
  // Where the three axes end up determines a rotation completely. The products with q and -q are
  // the same, so either sign passes.
  for (Vector3 axis : {Vector3::right(), Vector3::up(), Vector3::forward()}) {
    Vector3 a = actual * axis;
    Vector3 e = expected * axis;
    // Stops at the first axis that differs, so the message describes that one only.
    if (!Near(a, e, tolerance)) {
      return Differs(actual, expected)
             << ": an axis turns to " << testing::PrintToString(a) << ", not " << testing::PrintToString(e);
    }
  }
  return testing::AssertionSuccess();
}

inline testing::AssertionResult IsUnit(Quaternion q, float tolerance = kTolerance) {
  // The root is taken so that the tolerance applies to the length and not to its square. A NaN
  // length fails, as Close is false for it.
  float length = std::sqrt(Quaternion::Dot(q, q));
  if (Close(length, 1.0f, tolerance)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << testing::PrintToString(q) << " has length " << length;
}

}  // namespace test
}  // namespace tarmac
