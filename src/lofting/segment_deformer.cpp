#include "lofting/segment_deformer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "lofting/lofting_group.h"
#include "platform/core/compat.h"
#include "platform/core/game_object.h"
#include "platform/math/float_lanes.h"
#include "spline/curvewise_vector3_extensions.h"
#include "spline/spline_former.h"

namespace tarmac {

namespace {
constexpr Vector3 kUp{0, 1, 0};
constexpr Vector3 kLeft{-1, 0, 0};
constexpr Vector3 kRight{1, 0, 0};
// How far from 1 a squared length may be for its vector to count as of unit length: the
// direction it gives differs from the normalised one by well under a millionth.
constexpr float kUnitSlack = 1e-6f;
// The most vertices left over after a run's blocks of eight that are bent one by one.
constexpr std::size_t kLooseRest = 2;
// An array of n entries: `old` when nothing else holds it, else a new one. Entries that are
// not `overwritten` by the caller are zero, as in a new array.
template <class T>
ManagedMesh::Array<T> Reused(ManagedMesh::Array<T> old, std::size_t n, bool overwritten) {
  if (!old || old.use_count() != 1) return std::make_shared<std::vector<T>>(n);
  if (old->size() != n || !overwritten) old->assign(n, T{});
  return old;
}

}  // namespace

SegmentDeformer::SegmentDeformer(const SplineFormer& spline, LoftingGroup& group, float copyLength,
                                 segment_bend::Lanes lanes)
    : spline_(spline),
      group_(group),
      copyLength_(copyLength),
      loftDirection_(spline.LoftDirection),
      segmentScale_(spline.SegmentScale),
      loftAngle_(spline.LoftAngle),
      quadraticSmooth_(spline.QuadraticSmooth),
      rollerCoasterFix_(spline.RollerCoasterFix),
      loop_(spline.Loop),
      parameters_(spline),
      laneWidth_(lanes) {
  // The arrays of the group's last deformer, emptied: their storage is what is kept. Its
  // layouts are marked as not built, since they point into pieces that may be gone.
  Kept& kept = group.mDeformerKept;
  nodes_ = std::move(kept.nodes);
  arcs_ = std::move(kept.arcs);
  used_ = std::move(kept.used);
  places_ = std::move(kept.places);
  frames_ = std::move(kept.frames);
  columns_ = std::move(kept.columns);
  lanes_ = std::move(kept.lanes);
  layouts_ = std::move(kept.layouts);
  nodes_.clear();
  used_.clear();
  for (CopyLayout& layout : layouts_) layout.Clear();
  nodes_.reserve(spline.Nodes.size());
  for (std::size_t i = 0; i < spline.Nodes.size(); ++i) {
    const SplineNode* node = spline.Nodes[i].Get();
    if (!node)
      throw MissingReferenceError("node " + std::to_string(i) + " of '" + spline.gameObject().Path() + "' is not set");
    nodes_.push_back({node->LocalPosition(), node->LeftP(), node->RightP(), node->AdditionalLoftAngle});
  }
  // The turn of the handle directions between each node and the next (the last and the first
  // on a loop), worked out once for all the frames of the rebuild.
  arcs_.resize(nodes_.size());
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const Node& a = nodes_[i];
    const Node& b = nodes_[i + 1 < nodes_.size() ? i + 1 : 0];
    arcs_[i] = SlerpArc(Vector3::Normalize(a.rightP - a.position), Vector3::Normalize(b.rightP - b.position));
  }
  const Vector3 ups[3] = {kUp, kLeft, kRight};
  for (int u = 0; u < 3; ++u) segmentFrame_[u] = Turn::Look(Vector3::Normalize(loftDirection_), ups[u]);
}

SegmentDeformer::~SegmentDeformer() {
  Kept& kept = group_.mDeformerKept;
  used_.clear();  // the pieces stay with the group's prepared pieces, not here
  kept.nodes = std::move(nodes_);
  kept.arcs = std::move(arcs_);
  kept.used = std::move(used_);
  kept.places = std::move(places_);
  kept.frames = std::move(frames_);
  kept.columns = std::move(columns_);
  kept.lanes = std::move(lanes_);
  kept.layouts = std::move(layouts_);
}

const SegmentDeformer::Source& SegmentDeformer::Prepare(const std::shared_ptr<ManagedMesh>& piece) {
  for (const Used& u : used_)
    if (u.mesh == piece.get()) return *u.source;
  if (!piece || !piece->vertices) {
    throw MissingReferenceError(GroupName() + " has no working copy of its segment mesh; the repair step makes it");
  }
  if (std::shared_ptr<const Source> kept = group_.mPreparedPieces.Find(*piece, loftDirection_, segmentScale_)) {
    used_.push_back({piece.get(), kept});
    return *kept;
  }
  auto prepared = std::make_shared<Source>();
  Source& s = *prepared;
  const Vector3 d = loftDirection_;
  const Bounds& bounds = piece->bounds;
  const Vector3 centre = Vector3::Project(bounds.center, d);
  const Vector3 reach = CurvewiseVector3Extensions::Mul(bounds.extents, d);
  const Vector3 axisStart = centre - reach;
  const float axisLength = ((centre + reach) - axisStart).magnitude();

  const std::vector<Vector3>& vertices = *piece->vertices;
  s.vertices = vertices;
  if (piece->normals && piece->normals->size() >= vertices.size())
    s.normals.assign(piece->normals->begin(), piece->normals->begin() + static_cast<std::ptrdiff_t>(vertices.size()));
  s.bounds = bounds;
  s.loftDirection = d;
  s.segmentScale = segmentScale_;
  s.offsets.resize(vertices.size());
  s.section.resize(vertices.size());
  std::unordered_map<std::uint32_t, int> sectionOf;
  for (std::size_t k = 0; k < vertices.size(); ++k) {
    const Vector3 w = vertices[k] - axisStart;
    const Vector3 along = Vector3::Project(w, d);
    const Vector3 across = w - along;
    const float f = Mathf::InverseLerp(0, axisLength, along.magnitude());
    s.offsets[k] = {across.x * segmentScale_.x, across.y * segmentScale_.y, across.z * segmentScale_.z};
    // Vertices of one cross-section mostly follow one another: the one before says it first.
    const std::uint32_t bits = BitCast<std::uint32_t>(f);
    if (k > 0 && bits == BitCast<std::uint32_t>(s.fractions[static_cast<std::size_t>(s.section[k - 1])])) {
      s.section[k] = s.section[k - 1];
      continue;
    }
    auto [it, added] = sectionOf.try_emplace(bits, static_cast<int>(s.fractions.size()));
    if (added) s.fractions.push_back(f);
    s.section[k] = it->second;
  }

  // What the welder needs to know of the cross-sections: how far each reaches, and which is
  // first and last. A fraction that is not a number leaves the welder without it.
  const std::size_t sections = s.fractions.size();
  s.lastVertex.assign(sections, 0);
  s.reach.assign(sections, {INFINITY, -INFINITY, 0});
  bool known = sections > 0;
  for (std::size_t f = 0; f < sections; ++f) {
    known = known && s.fractions[f] == s.fractions[f];
    if (s.fractions[f] < s.fractions[static_cast<std::size_t>(s.startSection)]) s.startSection = static_cast<int>(f);
    if (s.fractions[f] > s.fractions[static_cast<std::size_t>(s.endSection)]) s.endSection = static_cast<int>(f);
  }
  for (std::size_t k = 0; k < vertices.size(); ++k) {
    const auto f = static_cast<std::size_t>(s.section[k]);
    s.lastVertex[f] = static_cast<int>(k);
    SectionReach& r = s.reach[f];
    const Vector3 o = s.offsets[k];
    const float along = Vector3::Dot(o, d);
    const float across = (o - d * along).magnitude();
    r.alongLo = std::min(r.alongLo, along);
    r.alongHi = std::max(r.alongHi, along);
    r.radius = std::max(r.radius, across);
    known = known && std::isfinite(along) && std::isfinite(across);
  }
  SpreadBlocks(s, *piece);
  if (known) {
    s.startRing = std::make_shared<std::vector<int>>();
    s.endRing = std::make_shared<std::vector<int>>();
    for (std::size_t k = 0; k < vertices.size(); ++k) {
      if (s.section[k] == s.startSection) s.startRing->push_back(static_cast<int>(k));
      if (s.section[k] == s.endSection) s.endRing->push_back(static_cast<int>(k));
    }
  }
  group_.mPreparedPieces.Keep(prepared);
  used_.push_back({piece.get(), prepared});
  return s;
}

void SegmentDeformer::AddBlock(Source& s, std::size_t first, int count, const Vector3* normals) {
  auto spread = [&](auto& lanes) {
    for (std::size_t v = 0; v < static_cast<std::size_t>(count); ++v) {
      const std::size_t k = first + v;
      for (std::size_t c = 0; c < 3; ++c) {
        const std::size_t l = 3 * v + c;
        lanes.ox[l] = s.offsets[k].x;
        lanes.oy[l] = s.offsets[k].y;
        lanes.oz[l] = s.offsets[k].z;
        if (normals) {
          lanes.nx[l] = normals[k].x;
          lanes.ny[l] = normals[k].y;
          lanes.nz[l] = normals[k].z;
        }
      }
    }
  };
  const segment_bend::Block block{static_cast<int>(first), s.section[first]};
  if (count == 8) {
    s.eight.push_back(block);
    spread(s.eightSpread.emplace_back());
  } else {
    s.four.push_back(block);
    spread(s.fourSpread.emplace_back());
  }
}

void SegmentDeformer::SpreadBlocks(Source& s, const ManagedMesh& mesh) {
  const std::size_t n = s.section.size();
  // Channels the source lacks for some vertex stop every copy before it is bent: their lanes
  // stay zero.
  const Vector3* normals = mesh.normals && mesh.normals->size() >= n ? mesh.normals->data() : nullptr;
  // At most one block of eight per eight vertices and two more per run: no growing while they
  // are added.
  std::size_t runs = n > 0 ? 1 : 0;
  for (std::size_t k = 1; k < n; ++k) runs += s.section[k] != s.section[k - 1];
  s.eight.reserve(n / 8 + runs);
  s.eightSpread.reserve(n / 8 + runs);
  s.four.reserve(2 * runs);
  s.fourSpread.reserve(2 * runs);
  for (std::size_t k = 0; k < n;) {
    std::size_t end = k + 1;
    while (end < n && s.section[end] == s.section[k]) ++end;
    if (end - k < 4) {
      for (; k < end; ++k) s.loose.push_back(static_cast<int>(k));
      continue;
    }
    // Eights while they fit; the rest (if any) as the last four or eight of the run, but for
    // a vertex or two, which cost less one by one than a block of four.
    std::size_t first = k;
    for (; first + 8 <= end; first += 8) AddBlock(s, first, 8, normals);
    const std::size_t rest = end - first;
    if (rest <= kLooseRest && first > k) {
      for (; first < end; ++first) s.loose.push_back(static_cast<int>(first));
    } else if (rest > 4 && end - k >= 8) {
      AddBlock(s, end - 8, 8, normals);
    } else if (rest > 0) {
      if (rest > 4) AddBlock(s, first, 4, normals);
      AddBlock(s, end - 4, 4, normals);
    }
    k = end;
  }
}

SegmentDeformer::Turn SegmentDeformer::Turn::Look(Vector3 f, Vector3 up) {
  if (f == Vector3::zero()) return {Vector3::right(), Vector3::up(), Vector3::forward()};
  Vector3 r = Vector3::Normalize(Vector3::Cross(up, f));
  if (r == Vector3::zero()) r = Vector3::Normalize(Vector3::Cross(Vector3::up(), f));
  if (r == Vector3::zero()) r = Vector3::right();
  // The look rotation makes r square to f again and normalises it once more; a cross product
  // with f already is square to it but for rounding, which this step takes out, and what it
  // leaves is of unit length to well within a float's precision: a second root and division
  // in every frame's chain of them would change nothing that shows.
  r = r - f * Vector3::Dot(r, f);
  return {r, Vector3::Cross(f, r), f};
}

void SegmentDeformer::PlaceAt(float fullT, int j, float baseRoll, std::size_t& from, Place& place) const {
  const int count = static_cast<int>(nodes_.size());
  int i = 0;
  const float t = parameters_.GetNodeT(fullT, i, from);
  if (i < 0) i = 0;
  if (i > count - 1) i = count - 1;
  int second;
  if (i < count - 1) {
    second = i + 1;
  } else if (loop_) {
    second = 0;
  } else {
    i = count - 2;
    second = count - 1;
  }
  // Out of range only without nodes; the check is made where it fails.
  if (i < 0 || i >= count || second < 0 || second >= count) {
    CheckIndex(i, count, "node");
    CheckIndex(second, count, "node");
  }
  const Node& a = nodes_[static_cast<std::size_t>(i)];
  const Node& b = nodes_[static_cast<std::size_t>(second)];
  const Vector3 chord = b.position - a.position;

  place = Place{};
  place.node = i;
  place.second = second;
  place.t = t;
  if (i >= 1 && j != 0 && rollerCoasterFix_) {
    const float rise = Vector3::Dot(chord, kUp);
    const float side = std::fabs(Vector3::Dot(loftDirection_, kLeft));
    if (rise > 0.5f) {
      place.up = 1;
      place.roll = -90.0f * side;
      place.flip = 1;
    } else if (rise < -0.5f) {
      place.up = 2;
      place.roll = 90.0f * side;
      place.flip = -1;
    } else {
      place.roll = baseRoll;
    }
  }
  if (loop_ || (i > 0 && i + 2 < count)) {
    place.tau = quadraticSmooth_ ? t * t : t;  // along the arc of node i's handle direction to the next's
    place.onArc = true;
  } else {
    place.forward = Vector3::Normalize(chord);
  }
}

SegmentDeformer::Frame SegmentDeformer::FrameAt(const Place& place) {
  const Node& a = nodes_[static_cast<std::size_t>(place.node)];
  const Node& b = nodes_[static_cast<std::size_t>(place.second)];
  const Vector3 chord = b.position - a.position;
  const float t = place.t;
  const float roll = place.roll;
  const int up = place.up;
  Frame frame;
  frame.flip = place.flip;
  const float nodeRoll = Mathf::Lerp(a.angle, b.angle, t);
  const Vector3 ups[3] = {kUp, kLeft, kRight};
  // The turn from the segment's frame into the curve's, as a matrix: the curve's axes taken in
  // the proportions the segment's axes hold each world axis.
  // The forward direction mostly comes of unit length already (a normalised chord, an arc
  // between unit handle directions): normalising it again would only lengthen the frame's
  // chain of roots and divisions.
  const float squared = place.forward.sqrMagnitude();
  const Vector3 k = std::fabs(squared - 1) <= kUnitSlack ? place.forward : Vector3::Normalize(place.forward);
  const Turn curve = Turn::Look(k, ups[up]);
  const Turn& segment = segmentFrame_[up];
  const Turn toCurve(curve.x * segment.x.x + curve.y * segment.y.x + curve.z * segment.z.x,
                     curve.x * segment.x.y + curve.y * segment.y.y + curve.z * segment.z.y,
                     curve.x * segment.x.z + curve.y * segment.y.z + curve.z * segment.z.z);
  // Then the roll about the forward direction (none about a zero direction).
  if (k == Vector3::zero()) {
    frame.turn = toCurve;
  } else {
    const float angle = roll + (loftAngle_ + nodeRoll);
    if (angle != rollAngle_) {
      rollAngle_ = angle;
      rollCos_ = std::cos(angle * Mathf::kDeg2Rad);
      rollSin_ = std::sin(angle * Mathf::kDeg2Rad);
    }
    const float c = rollCos_, sn = rollSin_;
    auto rolled = [&](Vector3 v) { return v * c + Vector3::Cross(k, v) * sn + k * (Vector3::Dot(k, v) * (1 - c)); };
    frame.turn = Turn(rolled(toCurve.x), rolled(toCurve.y), rolled(toCurve.z));
  }
  frame.origin = a.position;
  frame.bezier = CurvewiseVector3Extensions::Bezier(a.position - a.position, a.rightP - a.position,
                                                    b.leftP - a.position, chord, t);
  return frame;
}

namespace {

// Four vectors as three lanes of four floats: four frames built side by side, so that their
// chains of roots and divisions overlap instead of following one another.
using Lanes = lanes::F4;
struct Vector3x4 {
  Lanes x, y, z;
};
Vector3x4 operator+(const Vector3x4& a, const Vector3x4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3x4 operator-(const Vector3x4& a, const Vector3x4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3x4 operator*(const Vector3x4& a, Lanes s) { return {a.x * s, a.y * s, a.z * s}; }
Lanes Dot(const Vector3x4& a, const Vector3x4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3x4 Cross(const Vector3x4& a, const Vector3x4& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vector3 Lane(const Vector3x4& v, int l) { return {v.x[l], v.y[l], v.z[l]}; }

}  // namespace

void SegmentDeformer::FramesAt(const Place* places, std::size_t count, Frame* out) {
  const Vector3 ups[3] = {kUp, kLeft, kRight};
  for (std::size_t g = 0; g < count; g += 4) {
    // The last group is filled up with its last place, whose extra frames are dropped.
    const Place* p[4];
    for (std::size_t l = 0; l < 4; ++l) p[l] = &places[std::min(g + l, count - 1)];
    // What FrameAt does, lane by lane, in the same steps: the same frames to the bit. A group
    // with a frame FrameAt treats on its own (no forward direction, a side found another
    // way) goes through FrameAt. The lanes are put together from values in registers: a
    // vector read back from floats just stored one by one would wait for the stores.
    Vector3 kl[4];
    bool plain = true;
    for (int l = 0; l < 4; ++l) {
      const Vector3 forward = p[l]->forward;
      const float squared = forward.sqrMagnitude();
      kl[l] = std::fabs(squared - 1) <= kUnitSlack ? forward : Vector3::Normalize(forward);
      plain = plain && kl[l] != Vector3::zero();
    }
    const auto gather = [](const Vector3 (&v)[4]) {
      return Vector3x4{Lanes{v[0].x, v[1].x, v[2].x, v[3].x}, Lanes{v[0].y, v[1].y, v[2].y, v[3].y},
                       Lanes{v[0].z, v[1].z, v[2].z, v[3].z}};
    };
    const auto splat = [](Vector3 v) { return Vector3x4{lanes::Splat(v.x), lanes::Splat(v.y), lanes::Splat(v.z)}; };
    const Vector3x4 k = gather(kl);
    Vector3x4 up, sx, sy, sz;
    if (p[0]->up == p[1]->up && p[0]->up == p[2]->up && p[0]->up == p[3]->up) {
      const Turn& segment = segmentFrame_[p[0]->up];
      up = splat(ups[p[0]->up]), sx = splat(segment.x), sy = splat(segment.y), sz = splat(segment.z);
    } else {
      Vector3 u[4], x[4], y[4], z[4];
      for (int l = 0; l < 4; ++l) {
        const Turn& segment = segmentFrame_[p[l]->up];
        u[l] = ups[p[l]->up], x[l] = segment.x, y[l] = segment.y, z[l] = segment.z;
      }
      up = gather(u), sx = gather(x), sy = gather(y), sz = gather(z);
    }
    Vector3x4 side = Cross(up, k);
    const Lanes length = lanes::Sqrt(Dot(side, side));
    plain = plain && lanes::Bits(length > Mathf::kNormalizeEpsilon) == 0xf;
    if (!plain) {
      for (std::size_t l = 0; l < 4 && g + l < count; ++l) out[g + l] = FrameAt(*p[l]);
      continue;
    }
    side = {side.x / length, side.y / length, side.z / length};
    side = side - k * Dot(side, k);
    const Vector3x4 lift = Cross(k, side);
    // The turn into the curve's frame: the curve's axes in the proportions of the segment's.
    const Vector3x4 toX = (side * sx.x + lift * sy.x) + k * sz.x;
    const Vector3x4 toY = (side * sx.y + lift * sy.y) + k * sz.y;
    const Vector3x4 toZ = (side * sx.z + lift * sy.z) + k * sz.z;
    float cl[4], sl[4], tl[4];
    for (int l = 0; l < 4; ++l) {
      const Node& a = nodes_[static_cast<std::size_t>(p[l]->node)];
      const Node& b = nodes_[static_cast<std::size_t>(p[l]->second)];
      const float angle = p[l]->roll + (loftAngle_ + Mathf::Lerp(a.angle, b.angle, p[l]->t));
      if (angle != rollAngle_) {
        rollAngle_ = angle;
        rollCos_ = std::cos(angle * Mathf::kDeg2Rad);
        rollSin_ = std::sin(angle * Mathf::kDeg2Rad);
      }
      cl[l] = rollCos_;
      sl[l] = rollSin_;
      tl[l] = Mathf::Clamp01(p[l]->t);
    }
    // The curve segments' control points relative to their first node: mostly one segment
    // for all four places.
    Vector3x4 b0, b1, b2, b3;
    if (p[0]->node == p[3]->node && p[1]->node == p[3]->node && p[2]->node == p[3]->node &&
        p[0]->second == p[3]->second && p[1]->second == p[3]->second && p[2]->second == p[3]->second) {
      const Node& a = nodes_[static_cast<std::size_t>(p[0]->node)];
      const Node& b = nodes_[static_cast<std::size_t>(p[0]->second)];
      b0 = splat(a.position - a.position), b1 = splat(a.rightP - a.position);
      b2 = splat(b.leftP - a.position), b3 = splat(b.position - a.position);
    } else {
      Vector3 p0[4], p1[4], p2[4], p3[4];
      for (int l = 0; l < 4; ++l) {
        const Node& a = nodes_[static_cast<std::size_t>(p[l]->node)];
        const Node& b = nodes_[static_cast<std::size_t>(p[l]->second)];
        p0[l] = a.position - a.position;
        p1[l] = a.rightP - a.position;
        p2[l] = b.leftP - a.position;
        p3[l] = b.position - a.position;
      }
      b0 = gather(p0), b1 = gather(p1), b2 = gather(p2), b3 = gather(p3);
    }
    const Lanes c = {cl[0], cl[1], cl[2], cl[3]}, sn = {sl[0], sl[1], sl[2], sl[3]};
    const Lanes one = lanes::Splat(1);
    auto rolled = [&](const Vector3x4& v) { return (v * c + Cross(k, v) * sn) + k * (Dot(k, v) * (one - c)); };
    const Vector3x4 x = rolled(toX), y = rolled(toY), z = rolled(toZ);
    // The curve point, as CurvewiseVector3Extensions::Bezier works it out.
    const Lanes t = {tl[0], tl[1], tl[2], tl[3]};
    const Lanes u = one - t;
    const Lanes three = lanes::Splat(3);
    const Lanes wa = u * u * u, wb = three * u * u * t, wc = three * u * t * t, wd = t * t * t;
    const Vector3x4 bezier = ((b0 * wa + b1 * wb) + b2 * wc) + b3 * wd;
    for (std::size_t l = 0; l < 4 && g + l < count; ++l) {
      const Place& place = *p[l];
      Frame& frame = out[g + l];
      const int i = static_cast<int>(l);
      frame.flip = place.flip;
      frame.turn = Turn(Lane(x, i), Lane(y, i), Lane(z, i));
      frame.origin = nodes_[static_cast<std::size_t>(place.node)].position;
      frame.bezier = Lane(bezier, i);
    }
  }
}

void SegmentDeformer::BendBlocks(const Source& source, const ManagedMesh& mesh, Vector3* outVertices,
                                 Vector3* outNormals, Vector4* outTangents) {
  lanes_.resize(frames_.size());
  columns_.resize(frames_.size());
  for (std::size_t f = 0; f < frames_.size(); ++f) {
    const Frame& frame = frames_[f];
    columns_[f] = {frame.origin, frame.bezier, frame.turn.x, frame.turn.y, frame.turn.z};
  }
  segment_bend::Blocks blocks;
  // Tangents carried are there for every vertex: a source short of them stops the copy first.
  if (outTangents && mesh.tangents) blocks.tangents = mesh.tangents->data();
  blocks.four = source.four.data();
  blocks.fourSpread = source.fourSpread.data();
  blocks.fourCount = source.four.size();
  blocks.eight = source.eight.data();
  blocks.eightSpread = source.eightSpread.data();
  blocks.eightCount = source.eight.size();
  segment_bend::Bend(laneWidth_, blocks, columns_.data(), columns_.size(), lanes_.data(), outVertices, outNormals,
                     outTangents);
}

CopyLayout* SegmentDeformer::LayoutOf(int j) {
  if (j < 0 || static_cast<std::size_t>(j) >= layouts_.size()) return nullptr;
  CopyLayout& layout = layouts_[static_cast<std::size_t>(j)];
  return layout.laidOut() ? &layout : nullptr;
}

std::string SegmentDeformer::GroupName() const {
  int index = -1;
  for (std::size_t i = 0; i < spline_.LoftingGroups.size(); ++i)
    if (spline_.LoftingGroups[i].get() == &group_) index = static_cast<int>(i);
  return "lofting group " + std::to_string(index) + " of '" + spline_.gameObject().Path() + "'";
}

void SegmentDeformer::OutOfChannel(const char* channel, std::size_t k, std::size_t size, int j) const {
  throw ArgumentOutOfRangeError("copy " + std::to_string(j) + " of " + GroupName() + ": vertex " + std::to_string(k) +
                                " has no " + channel + " in its source mesh, which has " + std::to_string(size) + " " +
                                channel + "s; turn ProcessOrigin" + (channel[0] == 'n' ? "Normals" : "Tangents") +
                                " off or give the mesh one per vertex");
}

void SegmentDeformer::BuildCopy(int j, bool& flipNext) {
  const int count = group_.ActiveSegmentsNumber;
  CheckIndex(j, static_cast<long long>(group_.ResultSegments.size()), "ResultSegments");
  std::shared_ptr<ManagedMesh>& entry = group_.ResultSegments[static_cast<std::size_t>(j)];
  if (!entry) entry = std::make_shared<ManagedMesh>();
  ManagedMesh& copy = *entry;
  // The arrays the copy had are taken back for its new ones when nothing else holds them: the
  // copy's contents are all new either way, without a fresh allocation at every rebuild.
  ManagedMesh::Array<Vector3> oldVertices = std::move(copy.vertices), oldNormals = std::move(copy.normals);
  ManagedMesh::Array<Vector4> oldTangents = std::move(copy.tangents);
  copy.Clear();

  std::shared_ptr<ManagedMesh> piece = group_.mSegmentMesh;
  if (j == 0 && group_.mStartPiece) piece = group_.mStartPiece;
  if (j == count - 1 && group_.mEndPiece) piece = group_.mEndPiece;
  const Source& source = Prepare(piece);
  const ManagedMesh& s = *piece;
  const float baseRoll = rollerCoasterFix_ && flipNext ? 180.0f : 0.0f;

  // In two passes of independent steps, so that the processor works on several places at once
  // instead of waiting on each one's chain of roots and divisions.
  places_.resize(source.fractions.size());
  frames_.resize(source.fractions.size());
  const float copyStart = copyLength_ * static_cast<float>(j) + group_.StartPosition;
  for (std::size_t f = 0; f < source.fractions.size(); ++f) {
    PlaceAt(copyStart + copyLength_ * source.fractions[f], j, baseRoll, parameterFrom_, places_[f]);
  }
  // The points on the arcs in a pass of their own: nothing between them, so that the
  // processor works on the next while the last one's sine, root and divisions finish. Four
  // places in a row on one arc are taken together.
  for (std::size_t f = 0; f < places_.size();) {
    Place* p = &places_[f];
    const int node = p->node;
    if (f + 4 <= places_.size() && p[0].onArc && p[1].onArc && p[2].onArc && p[3].onArc && p[1].node == node &&
        p[2].node == node && p[3].node == node) {
      const float tau[4] = {p[0].tau, p[1].tau, p[2].tau, p[3].tau};
      Vector3 forward[4];
      arcs_[static_cast<std::size_t>(node)].At(tau, forward);
      for (int l = 0; l < 4; ++l) p[l].forward = forward[l];
      f += 4;
      continue;
    }
    if (p->onArc) p->forward = arcs_[static_cast<std::size_t>(node)].At(p->tau);
    ++f;
  }
  FramesAt(places_.data(), places_.size(), frames_.data());

  const std::size_t n = s.vertices->size();
  const bool carryNormals = group_.ProcessOriginNormals;
  const bool carryTangents = group_.ProcessOriginTangents;
  const std::size_t sourceNormals = s.normals ? s.normals->size() : 0;
  const std::size_t sourceTangents = s.tangents ? s.tangents->size() : 0;

  // The roll state after the copy is what its last steep vertex left: the vertex loop need not
  // carry it. A source that runs out of normals or tangents stops the copy at the first vertex
  // without one, after the vertices before it (and that vertex) had their say.
  std::size_t stop = n;
  if (carryNormals) stop = std::min(stop, sourceNormals);
  if (carryTangents) stop = std::min(stop, sourceTangents);
  int lastSteep = -1;
  for (std::size_t f = 0; f < frames_.size(); ++f) {
    if (frames_[f].flip == 0) continue;
    int last = source.lastVertex[f];
    if (stop < n && static_cast<std::size_t>(last) > stop) {
      last = -1;  // its last vertex lies past the stop: find the last one before it
      for (std::size_t k = 0; k <= stop; ++k)
        if (static_cast<std::size_t>(source.section[k]) == f) last = static_cast<int>(k);
    }
    if (last > lastSteep) {
      lastSteep = last;
      flipNext = frames_[f].flip > 0;
    }
  }
  if (stop < n) {
    if (carryNormals && stop >= sourceNormals) OutOfChannel("normal", stop, sourceNormals, j);
    OutOfChannel("tangent", stop, sourceTangents, j);
  }

  auto vertices = Reused(std::move(oldVertices), n, true);
  auto normals = Reused(std::move(oldNormals), n, carryNormals);
  auto tangents = Reused(std::move(oldTangents), n, carryTangents);
  Vector3* outVertices = vertices->data();
  Vector3* outNormals = normals->data();
  Vector4* outTangents = tangents->data();
  const Frame* frames = frames_.data();
  BendBlocks(source, s, outVertices, carryNormals ? outNormals : nullptr, carryTangents ? outTangents : nullptr);
  const Vector3* offsets = source.offsets.data();
  const int* sections = source.section.data();
  for (const int k : source.loose) {
    const Frame& frame = frames[sections[k]];
    outVertices[k] = (frame.origin + frame.turn * offsets[k]) + frame.bezier;
    if (carryNormals) outNormals[k] = frame.turn * (*s.normals)[static_cast<std::size_t>(k)];
    if (carryTangents) {
      const Vector4 t = (*s.tangents)[static_cast<std::size_t>(k)];
      outTangents[k] = Vector4(frame.turn * Vector3{t.x, t.y, t.z}, 0);
    }
  }

  if (layouts_.size() <= static_cast<std::size_t>(j)) layouts_.resize(static_cast<std::size_t>(j) + 1);
  CopyLayout& layout = layouts_[static_cast<std::size_t>(j)];
  layout.moved = 0;
  if (source.startRing) {
    layout.Lay(
        loftDirection_, frames_.size(),
        [&](std::size_t f) {
          const Frame& frame = frames_[f];
          return CopyLayout::Section{frame.origin + frame.bezier, frame.turn.x, frame.turn.y, frame.turn.z,
                                     std::fabs(frame.origin.x) + std::fabs(frame.origin.y) + std::fabs(frame.origin.z) +
                                         std::fabs(frame.bezier.x) + std::fabs(frame.bezier.y) +
                                         std::fabs(frame.bezier.z)};
        },
        source.reach);
    layout.startRing = source.startRing.get();
    layout.endRing = source.endRing.get();
    layout.startSection = source.startSection;
    layout.endSection = source.endSection;
  } else {
    layout.Clear();
  }
  copy.vertices = std::move(vertices);
  copy.triangles = s.triangles;
  copy.uv = s.uv;
  copy.normals = std::move(normals);
  copy.tangents = std::move(tangents);
}

}  // namespace tarmac
