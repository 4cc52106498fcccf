#pragma once
// Plain kernels of the same algorithms as the tests' references, as an engineer would write
// them without tuning: one pass, nothing allocated in the loop, loop-invariant values worked
// out once. The benchmarks check that each gives the reference's meshes (the weld to the bit,
// the deformation within the tests' tolerance) before they report, so a ratio against them
// measures what the fast kernels' design gains, not what the references lose to their checks,
// allocations and quaternion algebra.
#include <algorithm>
#include <cmath>
#include <vector>

#include "lofting/lofting_group.h"
#include "lofting/managed_mesh.h"
#include "lofting/seam_weld.h"
#include "platform/math/quaternion.h"
#include "spline/curvewise_vector3_extensions.h"
#include "spline/spline_former.h"
#include "spline/spline_node.h"

namespace tarmac::bench {

// The per-vertex deformation: every vertex finds its own curve parameter along the spline and
// builds its own frame, roll and curve point, into arrays kept from call to call. The
// reference composes quaternions for each vertex (the turn from the loft direction's frame to
// the curve's, then the roll about the curve); here the same turns are frames of three axes, the
// roll turning two of them, so a vertex costs a few products in place of quaternion algebra.
// What does not change from vertex to vertex (the nodes' handles, the arcs between their tangent
// directions, the segments' lengths in one array, the loft direction's frame for each of the
// three up directions) is worked out once.
class PlainDeformer {
 public:
  explicit PlainDeformer(const SplineFormer& spline) : spline_(spline) {
    for (const auto& n : spline.Nodes) {
      position_.push_back(n->LocalPosition());
      right_.push_back(n->RightP());
      left_.push_back(n->LeftP());
      direction_.push_back(Vector3::Normalize(n->RightP() - n->LocalPosition()));
      angle_.push_back(n->AdditionalLoftAngle);
    }
    // The segments along the node chain as the spline's own walk meets them: where each starts,
    // its length and its node, and where the next one starts.
    SplineNode* node = spline.StartNode().Get();
    for (std::size_t steps = spline.Nodes.size(); node && steps > 0; --steps) {
      SplineNode* next = node->RightNeighbor().Get();
      if (!next) break;
      walk_.push_back({node->DistanceFromStart(), node->DistanceToNext(), next->DistanceFromStart(), node->Number()});
      node = next;
    }
    // The tangent directions turn from each node to the next along one arc, whatever the vertex.
    for (std::size_t i = 0; i < direction_.size(); ++i)
      arcs_.emplace_back(direction_[i], direction_[(i + 1) % direction_.size()]);
    for (int u = 0; u < 3; ++u) loftFrame_[u] = LookFrame(spline.LoftDirection, kUps[u]);
  }

  // Copy j of `group` into `copy`, as the reference builds it into the group's result segments.
  void Build(const LoftingGroup& group, int j, float copyLength, bool& flipNext, ManagedMesh& copy) {
    const SplineFormer& spline = spline_;
    const int count = group.ActiveSegmentsNumber;
    const ManagedMesh* source = group.mSegmentMesh.get();
    if (j == 0 && group.mStartPiece) source = group.mStartPiece.get();
    if (j == count - 1 && group.mEndPiece) source = group.mEndPiece.get();
    const ManagedMesh& s = *source;

    const Vector3 d = spline.LoftDirection;
    const Vector3 centre = Vector3::Project(s.bounds.center, d);
    const Vector3 reach = CurvewiseVector3Extensions::Mul(s.bounds.extents, d);
    const Vector3 axisStart = centre - reach;
    const float axisLength = ((centre + reach) - axisStart).magnitude();
    const float baseRoll = spline.RollerCoasterFix && flipNext ? 180.0f : 0.0f;
    const int nodeCount = static_cast<int>(position_.size());
    const float copyStart = copyLength * static_cast<float>(j) + group.StartPosition;

    const std::size_t n = s.vertices->size();
    Ensure(copy.vertices, n);
    Ensure(copy.normals, n);
    Ensure(copy.tangents, n);
    const Vector3* in = s.vertices->data();
    const Vector3* inNormals = group.ProcessOriginNormals ? s.normals->data() : nullptr;
    const Vector4* inTangents = group.ProcessOriginTangents ? s.tangents->data() : nullptr;
    Vector3* out = copy.vertices->data();
    Vector3* outNormals = copy.normals->data();
    Vector4* outTangents = copy.tangents->data();
    // Channels not carried over are zero, as in the reference's fresh arrays.
    if (!inNormals) std::fill(outNormals, outNormals + n, Vector3{});
    if (!inTangents) std::fill(outTangents, outTangents + n, Vector4{});
    for (std::size_t k = 0; k < n; ++k) {
      const Vector3 w = in[k] - axisStart;
      const Vector3 p = Vector3::Project(w, d);
      const Vector3 o = w - p;
      const float f = Mathf::InverseLerp(0, axisLength, p.magnitude());
      const float fullT = copyStart + copyLength * f;
      int i = 0;
      const float t = NodeT(spline.SplineLength() * fullT, i);
      if (i < 0) i = 0;
      if (i > nodeCount - 1) i = nodeCount - 1;
      int second;
      if (i < nodeCount - 1) {
        second = i + 1;
      } else if (spline.Loop) {
        second = 0;
      } else {
        i = nodeCount - 2;
        second = nodeCount - 1;
      }
      const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(second);
      const Vector3 origin = position_[a];
      const Vector3 chord = position_[b] - origin;

      int up = 0;
      float roll = 0;
      if (i >= 1 && j != 0 && spline.RollerCoasterFix) {
        const float h = Vector3::Dot(chord, kUps[0]);
        if (h > 0.5f) {
          up = 1;
          roll = -90.0f * std::fabs(Vector3::Dot(d, kUps[1]));
          flipNext = true;
        } else if (h < -0.5f) {
          up = 2;
          roll = 90.0f * std::fabs(Vector3::Dot(d, kUps[1]));
          flipNext = false;
        } else {
          roll = baseRoll;
        }
      }
      const Vector3 scaled{o.x * spline.SegmentScale.x, o.y * spline.SegmentScale.y, o.z * spline.SegmentScale.z};
      const float alpha = Mathf::Lerp(angle_[a], angle_[b], t);
      Vector3 forward;
      if (spline.Loop || (i > 0 && i + 2 < nodeCount)) {
        forward = arcs_[a].At(spline.QuadraticSmooth ? t * t : t);  // b follows a, or is the first node
      } else {
        forward = Vector3::Normalize(chord);
      }
      // The curve's frame, rolled about its forward axis.
      Frame frame = LookFrame(forward, kUps[up]);
      const float turn = (roll + (spline.LoftAngle + alpha)) * Mathf::kDeg2Rad;
      const float cosine = std::cos(turn), sine = std::sin(turn);
      const Vector3 r = frame.r * cosine + frame.u * sine;
      frame.u = frame.u * cosine - frame.r * sine;
      frame.r = r;
      const Frame& loft = loftFrame_[up];
      auto carry = [&](Vector3 v) { return frame.Apply(loft.Undo(v)); };
      const Vector3 curve =
          CurvewiseVector3Extensions::Bezier(Vector3{}, right_[a] - origin, left_[b] - origin, chord, t);
      out[k] = (origin + carry(scaled)) + curve;
      if (inNormals) outNormals[k] = carry(inNormals[k]);
      if (inTangents) {
        const Vector4 tangent = inTangents[k];
        outTangents[k] = Vector4(carry(Vector3{tangent.x, tangent.y, tangent.z}), 0);
      }
    }
    copy.triangles = s.triangles;
    copy.uv = s.uv;
  }

 private:
  static constexpr Vector3 kUps[3] = {{0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};  // up, left, right

  // Right, up and forward axes: what Quaternion::LookRotation turns the engine's axes onto.
  struct Frame {
    Vector3 r, u, f;
    Vector3 Apply(Vector3 v) const { return r * v.x + u * v.y + f * v.z; }
    Vector3 Undo(Vector3 v) const { return {Vector3::Dot(r, v), Vector3::Dot(u, v), Vector3::Dot(f, v)}; }
  };
  static Frame LookFrame(Vector3 forward, Vector3 up) {
    const Vector3 f = Vector3::Normalize(forward);
    if (f == Vector3::zero()) return {Vector3::right(), Vector3::up(), Vector3::forward()};
    Vector3 r = Vector3::Normalize(Vector3::Cross(Vector3::Normalize(up), f));
    if (r == Vector3::zero()) r = Vector3::Normalize(Vector3::Cross(Vector3::up(), f));
    if (r == Vector3::zero()) r = Vector3::right();
    r = Vector3::Normalize(r - f * Vector3::Dot(r, f));
    return {r, Vector3::Cross(f, r), f};
  }

  struct Segment {
    float start, length, nextStart;
    int node;
  };
  // SplineFormer::GetNodeT's answer: the first segment whose next one starts beyond `d`, and how
  // far along it `d` is. The search goes on from the last vertex's segment while the distances
  // grow (the segments it passed end before `d` too), else starts again.
  float NodeT(float d, int& index) {
    if (!(d >= lastD_)) last_ = 0;
    lastD_ = d;
    for (std::size_t k = last_; k < walk_.size(); ++k) {
      if (d < walk_[k].nextStart) {
        last_ = k;
        index = walk_[k].node;
        return walk_[k].length > 0 ? (d - walk_[k].start) / walk_[k].length : 0.0f;
      }
    }
    last_ = walk_.size();
    index = static_cast<int>(spline_.Nodes.size()) - 1;
    return 1;
  }

  template <class T>
  static void Ensure(ManagedMesh::Array<T>& a, std::size_t n) {
    if (!a) a = std::make_shared<std::vector<T>>(n);
    else a->resize(n);
  }

  const SplineFormer& spline_;
  std::vector<Vector3> position_, right_, left_, direction_;
  std::vector<float> angle_;
  std::vector<SlerpArc> arcs_;  // from node i's tangent direction to the next node's
  std::vector<Segment> walk_;
  std::size_t last_ = 0;
  float lastD_ = 0;
  Frame loftFrame_[3];
};

// Whether `mine` holds `reference`'s values within the tolerance the tests hold the fast
// deformer to (a hundred-thousandth, relative above 1).
template <class V>
bool Close(const ManagedMesh::Array<V>& mine, const ManagedMesh::Array<V>& reference) {
  if (!mine || !reference || mine->size() != reference->size()) return false;
  const auto* a = reinterpret_cast<const float*>(mine->data());
  const auto* b = reinterpret_cast<const float*>(reference->data());
  for (std::size_t c = 0; c < mine->size() * (sizeof(V) / sizeof(float)); ++c)
    if (!(std::fabs(a[c] - b[c]) <= 1e-5f * std::max(1.0f, std::fabs(b[c])))) return false;
  return true;
}

// The all-pairs weld: every vertex of the earlier copy against every vertex of the later one,
// each pair within the welding distance joined as the reference joins it, in the same order,
// on the arrays themselves. The arrays are checked once, before the loop.
inline void WeldAllPairsPlain(const WeldOptions& options, ManagedMesh& a, ManagedMesh& b) {
  const float r2 = options.weldingDistance * options.weldingDistance;
  const std::size_t countA = a.vertices->size(), countB = b.vertices->size();
  if (options.smoothNormals && (a.normals->size() < countA || b.normals->size() < countB)) return;
  Vector3* va = a.vertices->data();
  Vector3* vb = b.vertices->data();
  Vector3* na = options.smoothNormals ? a.normals->data() : nullptr;
  Vector3* nb = options.smoothNormals ? b.normals->data() : nullptr;
  for (std::size_t i = 0; i < countA; ++i) {
    for (std::size_t k = 0; k < countB; ++k) {
      // Read again for every pair: when both copies are one array, a join may move va[i].
      const Vector3 p = va[i], q = vb[k];
      const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
      if (!(dz * dz + (dy * dy + dx * dx) < r2)) continue;
      if (options.weld) vb[k] = p;
      if (na && Vector3::Dot(na[i], nb[k]) > 0) {
        const Vector3 s = HalfwayNormal(na[i], nb[k]);
        na[i] = s;
        nb[k] = s;
      }
    }
  }
}

}  // namespace tarmac::bench
