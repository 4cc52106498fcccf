#pragma once
// LineRenderer: a strip through `positions`, facing the camera, its width and colour going from
// the start values to the end values along its length. Positions are in world space, or in the
// object's local space when useWorldSpace is false. A material, when it has one, tints both ends.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"

namespace tarmac {

class LineRenderer : public Behaviour {
 public:
  bool useWorldSpace = true;
  std::vector<Vector3> positions;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::white();
  Color endColor = Color::white();
  std::shared_ptr<Material> material;

  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPosition(int index, Vector3 p);
  void SetPositions(std::vector<Vector3> p) { positions = std::move(p); }
  // Resizes the list; new points repeat the last one (or the origin).
  void SetPositionCount(int count);

  static void Describe(TypeInfo<LineRenderer>& t);
};

}  // namespace tarmac
