#pragma once
// The debug-drawing list: lines, rays and spheres that behaviours add from OnDrawGizmos (in the
// current colour) or from their frame code (in a colour of their own), and the renderer draws
// when asked to. While collection is on the list starts empty every frame; while it is off,
// frame code adds nothing.
#include <vector>

#include "platform/math/math.h"

namespace tarmac {

struct DebugShape {
  enum class Kind { Line, Sphere, WireSphere };
  Kind kind = Kind::Line;
  Vector3 a;  // line start, or sphere centre
  Vector3 b;  // line end
  float radius = 0;
  Color color = Color::white();
};

class DebugDraw {
 public:
  // Colour of the shapes added next.
  Color color = Color::white();

  void DrawLine(Vector3 from, Vector3 to) { shapes_.push_back({DebugShape::Kind::Line, from, to, 0, color}); }
  void DrawRay(Vector3 from, Vector3 direction) { DrawLine(from, from + direction); }
  void DrawSphere(Vector3 center, float radius) {
    shapes_.push_back({DebugShape::Kind::Sphere, center, center, radius, color});
  }
  // From frame code (Update and the like): shown in this frame's picture, without changing the
  // current colour, and only kept while collection is on.
  void DrawRay(Vector3 from, Vector3 direction, Color rayColor) {
    if (collect) shapes_.push_back({DebugShape::Kind::Line, from, from + direction, 0, rayColor});
  }
  void DrawWireSphere(Vector3 center, float radius) {
    shapes_.push_back({DebugShape::Kind::WireSphere, center, center, radius, color});
  }

  const std::vector<DebugShape>& Shapes() const { return shapes_; }
  void Clear() {
    shapes_.clear();
    color = Color::white();
  }

  // Whether the engine calls OnDrawGizmos each frame (a key in the window, a runner option).
  bool collect = false;

 private:
  std::vector<DebugShape> shapes_;
};

}  // namespace tarmac
