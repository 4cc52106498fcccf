#pragma once
// Axis-aligned box given by its centre and half-size. A default box is a point at the origin,
// so a box built from scattered points should start as Bounds{firstPoint, {}}.
#include "platform/math/vector3.h"

namespace tarmac {

struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size along each axis

  constexpr Bounds() = default;
  // Spelled out, not an aggregate: otherwise Encapsulate({x, y, z}) could also read the three
  // numbers as a box and be ambiguous.
  constexpr Bounds(Vector3 center, Vector3 extents) : center(center), extents(extents) {}

  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  constexpr Vector3 size() const { return extents * 2.0f; }

  constexpr void SetMinMax(Vector3 min, Vector3 max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
  }
  // Grows the box just enough to take in the point.
  void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
  void Encapsulate(const Bounds& other) {
    Encapsulate(other.min());
    Encapsulate(other.max());
  }
  // Points on the faces count as inside.
  constexpr bool Contains(Vector3 point) const {
    Vector3 lo = min();
    Vector3 hi = max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y &&
           point.z >= lo.z && point.z <= hi.z;
  }
  // Touching faces count as intersecting.
  constexpr bool Intersects(const Bounds& other) const {
    Vector3 lo = min(), hi = max(), otherLo = other.min(), otherHi = other.max();
    return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y &&
           lo.z <= otherHi.z && hi.z >= otherLo.z;
  }
  // Grows the size (not the half-size) by `amount` along every axis.
  constexpr void Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }
  constexpr void Expand(Vector3 amount) { extents += amount * 0.5f; }

  bool operator==(const Bounds&) const = default;
};

}  // namespace tarmac
