#pragma once
// PathIntersectionDataChecker: a probe for the path queries. Every frame it projects its own
// position onto the road's path and keeps the record as the hint for the next frame; it shows
// the record as debug rays, a two-point line from itself to the path, debug spheres and a text
// box beside it on screen. While the game runs it follows the mouse across the ground plane.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "waypoints/path_intersection_data.h"

namespace tarmac {

class LineRenderer;
class SplineFormer;

class PathIntersectionDataChecker : public Behaviour {
 public:
  Vector3 ClosestPoint() const { return _data.ClosestPoint; }
  const PathIntersectionData& Data() const { return _data; }
  // The object's line, set up on first use: local space, red, 0.1 wide, a copy of _lineMaterial.
  tarmac::LineRenderer& LineRenderer();

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDrawGizmos(DebugDraw& debug) override;

  static void Describe(TypeInfo<PathIntersectionDataChecker>& t);

 private:
  void FollowMouse();

  Ref<SplineFormer> _splineFormer;
  PathIntersectionData _data;
  std::shared_ptr<Material> _lineMaterial;
  Ref<tarmac::LineRenderer> _lineRenderer;
};

}  // namespace tarmac
