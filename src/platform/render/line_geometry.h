#pragma once
// Flat geometry built on the CPU each frame: a LineRenderer's camera-facing strip and the debug
// list's lines and wire spheres, as coloured world-space vertices.
#include <vector>

#include "platform/core/debug_draw.h"
#include "platform/math/math.h"

namespace tarmac {

struct ColoredVertex {
  Vector3 position;
  Color color;
  Vector2 uv;  // into the bound texture (lines use the white one)
};

// Appends two triangles per segment of the strip through `points` (world space), each point's
// width and colour blended from start to end by its share of the length, the strip turned to
// face `eye`.
void BuildLineStrip(const std::vector<Vector3>& points, float startWidth, float endWidth, Color startColor,
                    Color endColor, Vector3 eye, std::vector<ColoredVertex>& triangles);

// Appends line-list pairs for the debug lines and wire spheres; solid spheres are left to the
// caller, which draws them as meshes.
void BuildDebugLines(const std::vector<DebugShape>& shapes, std::vector<ColoredVertex>& lines);

}  // namespace tarmac
