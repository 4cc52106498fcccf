/*
 * Turns polylines and debug shapes into plain vertex lists on the CPU. The strip builder first
 * measures the length up to each point, then finds a left and a right edge point for each, and
 * last joins neighbouring pairs into triangles. Both functions append to the caller's vector and
 * do not clear it.
 */
#include "platform/render/line_geometry.h"

#include <cmath>

namespace tarmac {

void BuildLineStrip(const std::vector<Vector3>& points, float startWidth, float endWidth, Color startColor,
                    Color endColor, Vector3 eye, std::vector<ColoredVertex>& out) {
  const std::size_t n = points.size();
  if (n < 2) return;
  std::vector<float> along(n, 0);
  for (std::size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Vector3::Distance(points[i - 1], points[i]);
  const float total = along.back();
  std::vector<Vector3> left(n), right(n);
  std::vector<Color> colors(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Points that all coincide have no length to share out, so the blend goes by index: three of
    // them get 0, 0.5 and 1.
    float t = total > 0 ? along[i] / total : static_cast<float>(i) / static_cast<float>(n - 1);
    // The direction spans both neighbours of an inner point, and the single segment at either end.
    Vector3 dir = points[i < n - 1 ? i + 1 : i] - points[i > 0 ? i - 1 : i];
    Vector3 side = Vector3::Normalize(Vector3::Cross(dir, eye - points[i]));
    // The cross product vanishes where the line runs straight at the eye or the neighbours
    // coincide; the fallbacks still give the strip a width.
    if (side.sqrMagnitude() == 0) side = Vector3::Normalize(Vector3::Cross(dir, Vector3::up()));
    if (side.sqrMagnitude() == 0) side = Vector3::right();
    float half = Mathf::Lerp(startWidth, endWidth, t) * 0.5f;
    left[i] = points[i] - side * half;
    right[i] = points[i] + side * half;
    colors[i] = Color::Lerp(startColor, endColor, t);
  }
  // Adjoining segments reuse the same edge points, so bends leave no gap; three points give 12
  // vertices.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    out.push_back({left[i], colors[i], {}});
    out.push_back({left[i + 1], colors[i + 1], {}});
    out.push_back({right[i + 1], colors[i + 1], {}});
    out.push_back({left[i], colors[i], {}});
    out.push_back({right[i + 1], colors[i + 1], {}});
    out.push_back({right[i], colors[i], {}});
  }
}

void BuildDebugLines(const std::vector<DebugShape>& shapes, std::vector<ColoredVertex>& out) {
  constexpr int kSegments = 24;
  for (const DebugShape& s : shapes) {
    if (s.kind == DebugShape::Kind::Line) {
      out.push_back({s.a, s.color, {}});
      out.push_back({s.b, s.color, {}});
    } else if (s.kind == DebugShape::Kind::WireSphere) {
      // Three great circles, one about each axis.
      for (int axis = 0; axis < 3; ++axis) {
        // The last segment ends at k = 24, a full turn, which closes the circle.
        for (int i = 0; i < kSegments; ++i) {
          auto at = [&](int k) {
            float a = 2 * Mathf::kPi * static_cast<float>(k) / kSegments;
            float c = std::cos(a) * s.radius, d = std::sin(a) * s.radius;
            Vector3 p = axis == 0 ? Vector3{0, c, d} : axis == 1 ? Vector3{c, 0, d} : Vector3{c, d, 0};
            return s.a + p;
          };
          out.push_back({at(i), s.color, {}});
          out.push_back({at(i + 1), s.color, {}});
        }
      }
    }
  }
}

}  // namespace tarmac
