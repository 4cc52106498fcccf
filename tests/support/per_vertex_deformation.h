/*
 * Bends a segment mesh along a spline to make one copy of the road. Each vertex is split into a
 * position along the loft direction, which selects the spline segment and the point on its curve,
 * and a sideways offset, which is scaled, turned into the segment's frame, rolled and added to
 * that point. flipNext carries the roller-coaster state from copy to copy, so copies must be built
 * in order from 0 with the same variable. Handles and distances are only read here and must be
 * computed beforehand.
 */
#pragma once
// The straightforward road deformation, kept as the reference the fast deformer is checked and
// measured against: every vertex looks up its own curve parameter with the spline's walk from
// the start node, and builds its own frame, roll and curve point, one step after another.
#include <cmath>
#include <memory>
#include <vector>

#include "lofting/lofting_group.h"
#include "lofting/managed_mesh.h"
#include "platform/core/errors.h"
#include "platform/math/quaternion.h"
#include "spline/curvewise_vector3_extensions.h"
#include "spline/spline_former.h"

namespace tarmac::test {

// Builds copy j of `group` into entry j of its ResultSegments, as the rebuild does.
inline void DeformCopyPerVertex(const SplineFormer& spline, LoftingGroup& group, int j, float copyLength,
                                bool& flipNext) {
  constexpr Vector3 kUp{0, 1, 0}, kLeft{-1, 0, 0}, kRight{1, 0, 0};
  // The list must already have an entry j, as at() throws otherwise; a null entry gets a new mesh
  // and an existing one is refilled.
  std::shared_ptr<ManagedMesh>& entry = group.ResultSegments.at(static_cast<std::size_t>(j));
  if (!entry) entry = std::make_shared<ManagedMesh>();
  ManagedMesh& copy = *entry;
  copy.Clear();
  const int count = group.ActiveSegmentsNumber;
  std::shared_ptr<ManagedMesh> source = group.mSegmentMesh;
  if (j == 0 && group.mStartPiece) source = group.mStartPiece;
  // Tested after the start piece, so with a single copy the end piece wins when both are set.
  if (j == count - 1 && group.mEndPiece) source = group.mEndPiece;
  const ManagedMesh& s = *source;

  const Vector3 d = spline.LoftDirection;
  const Vector3 centre = Vector3::Project(s.bounds.center, d);
  const Vector3 reach = CurvewiseVector3Extensions::Mul(s.bounds.extents, d);
  const Vector3 axisStart = centre - reach;
  const float axisLength = ((centre + reach) - axisStart).magnitude();
  // Read once before the loop: a flip made by a vertex of this copy changes the level roll of
  // later copies only.
  const float baseRoll = spline.RollerCoasterFix && flipNext ? 180.0f : 0.0f;
  const int nodeCount = static_cast<int>(spline.Nodes.size());

  const std::size_t n = s.vertices->size();
  auto vertices = std::make_shared<std::vector<Vector3>>(n);
  auto normals = std::make_shared<std::vector<Vector3>>(n);
  auto tangents = std::make_shared<std::vector<Vector4>>(n);
  for (std::size_t k = 0; k < n; ++k) {
    const Vector3 w = s.vertices->at(k) - axisStart;
    const Vector3 p = Vector3::Project(w, d);
    const Vector3 o = w - p;
    const float f = Mathf::InverseLerp(0, axisLength, p.magnitude());
    // With copyLength 8, j = 2, StartPosition 1 and a vertex a quarter of the way along the mesh,
    // this is (16 + 1) + 8 * 0.25 = 19.
    const float fullT = (copyLength * static_cast<float>(j) + group.StartPosition) + copyLength * f;
    int i = 0;
    const float t = spline.GetNodeT(fullT, i);
    if (i < 0) i = 0;
    if (i > nodeCount - 1) i = nodeCount - 1;
    int second;
    if (i < nodeCount - 1) {
      second = i + 1;
    } else if (spline.Loop) {
      second = 0;
    } else {
      // Past the last node of an open spline the last segment is used: with 5 nodes, index 4
      // becomes the pair 3 and 4. A loop pairs the last node with node 0 instead.
      i = nodeCount - 2;
      second = nodeCount - 1;
    }
    const SplineNode& a = *spline.Nodes.at(static_cast<std::size_t>(i));
    const SplineNode& b = *spline.Nodes.at(static_cast<std::size_t>(second));
    const Vector3 chord = b.LocalPosition() - a.LocalPosition();

    Vector3 up = kUp;
    float roll = 0;
    if (i >= 1 && j != 0 && spline.RollerCoasterFix) {
      // The chord is not normalised, so the 0.5 thresholds are a height difference between the two
      // nodes, not a slope.
      const float h = Vector3::Dot(chord, kUp);
      if (h > 0.5f) {
        up = kLeft;
        roll = -90.0f * std::fabs(Vector3::Dot(d, kLeft));
        // Stays set over level segments, which then roll by 180 degrees, until a drop clears it.
        flipNext = true;
      } else if (h < -0.5f) {
        up = kRight;
        roll = 90.0f * std::fabs(Vector3::Dot(d, kLeft));
        flipNext = false;
      } else {
        roll = baseRoll;
      }
    }
    const Vector3 scaled{o.x * spline.SegmentScale.x, o.y * spline.SegmentScale.y, o.z * spline.SegmentScale.z};
    const float alpha = Mathf::Lerp(a.AdditionalLoftAngle, b.AdditionalLoftAngle, t);
    Vector3 forward = Vector3::Normalize(chord);
    // The first and last segments of an open spline keep the straight chord as their direction;
    // the others blend between the two nodes' right-handle directions.
    if (spline.Loop || (i > 0 && i + 2 < nodeCount)) {
      const float tau = spline.QuadraticSmooth ? t * t : t;
      forward = Vector3::Slerp(Vector3::Normalize(a.RightP() - a.LocalPosition()),
                               Vector3::Normalize(b.RightP() - b.LocalPosition()), tau);
    }
    // Undoes the loft direction's own frame, then applies the segment's, so d ends up along
    // forward. Both use the same up.
    const Quaternion q = Quaternion::LookRotation(forward, up) * Quaternion::Inverse(Quaternion::LookRotation(d, up));
    const Quaternion rr = Quaternion::AngleAxis(roll + (spline.LoftAngle + alpha), forward);
    const Vector3 origin = a.LocalPosition();
    // Control points are taken relative to node a, so the first is zero and the result is a
    // displacement that is added to origin.
    const Vector3 curve = CurvewiseVector3Extensions::Bezier(origin - origin, a.RightP() - origin,
                                                             b.LeftP() - origin, chord, t);
    (*vertices)[k] = (origin + rr * (q * scaled)) + curve;
    // Normals and tangents are turned but not scaled. If a flag is off, its array still has n
    // entries, left at their defaults.
    if (group.ProcessOriginNormals) (*normals)[k] = (rr * q) * s.normals->at(k);
    if (group.ProcessOriginTangents) {
      const Vector4 tangent = s.tangents->at(k);
      (*tangents)[k] = Vector4((rr * q) * Vector3{tangent.x, tangent.y, tangent.z}, 0);
    }
  }
  copy.vertices = std::move(vertices);
  // Vertices keep their number and order, so the source's triangle indices and uv entries still
  // fit.
  copy.triangles = s.triangles;
  copy.uv = s.uv;
  copy.normals = std::move(normals);
  copy.tangents = std::move(tangents);
}

}  // namespace tarmac::test
