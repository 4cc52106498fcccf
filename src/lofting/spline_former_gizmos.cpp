// The segment path of a spline's debug shapes.
#include "platform/core/debug_draw.h"
#include "spline/spline_former.h"

namespace tarmac {

void SplineFormer::DrawSegmentsPath(DebugDraw& debug) const {
  debug.color = Color::red();
  const std::vector<Vector3> points = GetSplinePoints(SegmentsNumber);
  for (std::size_t i = 1; i < points.size(); ++i) debug.DrawLine(points[i - 1], points[i]);
}

}  // namespace tarmac
