/*
 * Computes curve points and ratios with plain arithmetic, clamping out-of-range parameters instead
 * of rejecting them.
 */
#include "spline/curvewise_vector3_extensions.h"

namespace tarmac {

Vector3 CurvewiseVector3Extensions::Bezier(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  t = Mathf::Clamp01(t);
  float u = 1 - t;
  // The four weights sum to 1: t = 0.5 gives 0.125, 0.375, 0.375, 0.125.
  float a = u * u * u;
  float b = 3 * u * u * t;
  float c = 3 * u * t * t;
  float d = t * t * t;
  return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y,
          a * p0.z + b * p1.z + c * p2.z + d * p3.z};
}

float CurvewiseVector3Extensions::InverseLerp(Vector3 from, Vector3 to, Vector3 projected) {
  // Only lengths count: 10 and 4 give 0.4, whichever way `projected` points.
  float a = (to - from).magnitude();
  float b = projected.magnitude();
  if (a == 0) return 0;
  return Mathf::Clamp01(b / a);
}

Vector3 CurvewiseVector3Extensions::Mul(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

}  // namespace tarmac
