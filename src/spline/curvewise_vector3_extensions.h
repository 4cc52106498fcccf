#pragma once
// Vector functions of the curve code: cubic Bezier evaluation, a length-ratio inverse lerp and
// a component-wise product. Pure functions of their arguments.
#include "platform/math/vector3.h"

namespace tarmac {

class CurvewiseVector3Extensions {
 public:
  CurvewiseVector3Extensions() = delete;

  // The cubic Bezier through p0..p3 at t, with t clamped to [0, 1].
  static Vector3 Bezier(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);
  // |projected| / |to - from|, clamped to [0, 1]; 0 when from and to coincide.
  static float InverseLerp(Vector3 from, Vector3 to, Vector3 projected);
  static Vector3 Mul(Vector3 a, Vector3 b);
};

}  // namespace tarmac
