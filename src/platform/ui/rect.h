#pragma once
// An axis-aligned rectangle: UI element bounds in screen pixels or canvas units, origin
// bottom-left, +y up.
#include "platform/math/vector2.h"

namespace tarmac {

struct Rect {
  float x = 0;  // left edge
  float y = 0;  // bottom edge
  float width = 0;
  float height = 0;

  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {x + width, y + height}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

  // Left and bottom edges are inside, right and top ones are not, so two elements that share an
  // edge never both contain a point on it.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }

  constexpr Rect Scaled(float s) const { return {x * s, y * s, width * s, height * s}; }

  bool operator==(const Rect&) const = default;
};

}  // namespace tarmac
