#pragma once
// The curved world: the world shader bends geometry away from the camera so the road seems to
// fall off over a horizon. It reads three global shader floats, set by the game with
// Engine::SetGlobalFloat:
//   _CurvatureX, _CurvatureY  how strongly the world bends sideways and vertically;
//   _Dist                     the view depth where the bend starts.
// In camera space (+z forward), a vertex at depth z is moved by
//   d = max(0, z - _Dist)
//   x += _CurvatureX * d * d
//   y += _CurvatureY * d * d
// so everything nearer than _Dist, the camera itself included, stays where it is, and with all
// three at 0 the picture is unbent. A negative _Dist counts as 0, so the camera never moves. The world shader and BendViewPoint apply the same formula.
#include "platform/math/math.h"

namespace tarmac {

class Engine;

struct WorldCurve {
  float curvatureX = 0;
  float curvatureY = 0;
  float dist = 0;

  static WorldCurve FromGlobals(const Engine& engine);
  bool IsFlat() const { return curvatureX == 0 && curvatureY == 0; }
};

inline constexpr const char* kCurvatureXName = "_CurvatureX";
inline constexpr const char* kCurvatureYName = "_CurvatureY";
inline constexpr const char* kCurveDistName = "_Dist";

// A camera-space point moved as the world shader moves it.
inline Vector3 BendViewPoint(Vector3 view, const WorldCurve& c) {
  float start = c.dist > 0 ? c.dist : 0.0f;
  float d = view.z > start ? view.z - start : 0.0f;
  return {view.x + c.curvatureX * d * d, view.y + c.curvatureY * d * d, view.z};
}

}  // namespace tarmac
