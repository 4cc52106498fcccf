#include "platform/render/mesh.h"
#include "platform/math/float_lanes.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace tarmac {

void Mesh::Describe(TypeInfo<Mesh>& t) {
  t.Field("name", &Mesh::name)
      .Field("hideFlags", &Mesh::hideFlags)
      .Field("vertices", &Mesh::vertices_)
      .Field("normals", &Mesh::normals_)
      .Field("uv", &Mesh::uv_)
      .Field("tangents", &Mesh::tangents_)
      .Field("colors", &Mesh::colors_)
      .Field("triangles", &Mesh::triangles_);
}

void Mesh::SetVertices(std::vector<Vector3> v) {
  vertices_ = std::move(v);
  RecalculateBounds();
  ++version_;
}

void Mesh::SetNormals(std::vector<Vector3> n) {
  normals_ = std::move(n);
  ++version_;
}

void Mesh::SetUV(std::vector<Vector2> uv) {
  uv_ = std::move(uv);
  ++version_;
}

void Mesh::SetTangents(std::vector<Vector4> t) {
  tangents_ = std::move(t);
  ++version_;
}

void Mesh::SetColors(std::vector<Color> c) {
  colors_ = std::move(c);
  ++version_;
}

void Mesh::SetTriangles(std::vector<int> t) {
  CheckTriangles(t);
  triangles_ = std::move(t);
  ++version_;
}

void Mesh::CheckTriangles(const std::vector<int>& t) const {
  if (t.size() % 3 != 0)
    throw InvalidArgumentError("mesh '" + name + "': " + std::to_string(t.size()) +
                               " triangle indices is not a multiple of 3");
  // One pass without branches (it runs over every index of a rebuilt road); only a bad list
  // is walked again to name its first bad index.
  const int count = vertexCount();
  // An index is good when, taken as unsigned, it is below the count. Blocks of a fixed size
  // let the compiler test several at once.
  const auto limit = static_cast<unsigned>(count);
  constexpr std::size_t kBlock = 16;
  unsigned bad = 0;
  std::size_t k = 0;
  for (; k + kBlock <= t.size(); k += kBlock)
    for (std::size_t l = 0; l < kBlock; ++l) bad |= static_cast<unsigned>(static_cast<unsigned>(t[k + l]) >= limit);
  for (; k < t.size(); ++k) bad |= static_cast<unsigned>(static_cast<unsigned>(t[k]) >= limit);
  if (bad)
    for (int i : t)
      if (i < 0 || i >= count)
        throw InvalidArgumentError("mesh '" + name + "': triangle index " + std::to_string(i) + " is outside its " +
                                 std::to_string(vertexCount()) + " vertices");
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  tangents_.clear();
  colors_.clear();
  triangles_.clear();
  bounds_ = {};
  ++version_;
}

Mesh::Arrays Mesh::TakeArrays() {
  takenVertexCount_ = vertices_.size();
  Arrays arrays{std::move(vertices_), std::move(normals_), std::move(uv_), std::move(tangents_), std::move(triangles_)};
  Clear();
  return arrays;
}

void Mesh::RefillArrays(Arrays arrays, bool trianglesAsTaken) {
  BoundsScan scan;
  scan.Take(arrays.vertices.data(), arrays.vertices.size());
  RefillArrays(std::move(arrays), trianglesAsTaken, scan);
}

void Mesh::RefillArrays(Arrays arrays, bool trianglesAsTaken, const BoundsScan& bounds) {
  // In the order of the setters, so that bad triangles leave the mesh as SetTriangles would.
  vertices_ = std::move(arrays.vertices);
  bounds_ = bounds.Result(vertices_.data(), vertices_.size());
  ++version_;
  if (!trianglesAsTaken || vertices_.size() != takenVertexCount_) CheckTriangles(arrays.triangles);
  triangles_ = std::move(arrays.triangles);
  uv_ = std::move(arrays.uv);
  normals_ = std::move(arrays.normals);
  tangents_ = std::move(arrays.tangents);
}

void Mesh::RecalculateBounds() {
  BoundsScan scan;
  scan.Take(vertices_.data(), vertices_.size());
  bounds_ = scan.Result(vertices_.data(), vertices_.size());
}

// What Vector3::Min and Max give (a NaN is passed over; a component that is NaN everywhere
// stays NaN), without a library call per component: meshes rebuilt every frame are large.
// Four vertices at a time as three vectors of four floats, each lane keeping the extremes of
// its component; the lanes of a component are folded after. Which lane a float goes to
// depends only on its place in the whole array, so taking the array in pieces changes nothing.
static_assert(sizeof(Vector3) == 3 * sizeof(float));

Mesh::BoundsScan::BoundsScan() {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  for (std::size_t l = 0; l < kLanes; ++l) lo_[l] = kInf, hi_[l] = -kInf;
}

void Mesh::BoundsScan::Take(const Vector3* vertices, std::size_t count) {
  using Lanes = lanes::F4;
  Lanes lo[3], hi[3];
  std::memcpy(lo, lo_, sizeof lo);
  std::memcpy(hi, hi_, sizeof hi);
  const float* p = reinterpret_cast<const float*>(vertices);
  const std::size_t floats = 3 * count;
  std::size_t k = taken_;
  const auto take = [&](std::size_t at, Lanes& low, Lanes& high) {
    Lanes f;
    std::memcpy(&f, p + at, sizeof f);
    low = f < low ? f : low;
    high = f > high ? f : high;
  };
  for (; k + kLanes <= floats; k += kLanes) take(k, lo[0], hi[0]), take(k + 4, lo[1], hi[1]), take(k + 8, lo[2], hi[2]);
  taken_ = k;
  std::memcpy(lo_, lo, sizeof lo);
  std::memcpy(hi_, hi, sizeof hi);
}

Bounds Mesh::BoundsScan::Result(const Vector3* vertices, std::size_t count) const {
  if (count == 0) return {};
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float* p = reinterpret_cast<const float*>(vertices);
  const std::size_t floats = 3 * count;
  float lanes[2][kLanes];
  std::memcpy(lanes[0], lo_, sizeof lo_);
  std::memcpy(lanes[1], hi_, sizeof hi_);
  for (std::size_t k = taken_, l = 0; k < floats; ++k, ++l) {
    lanes[0][l] = p[k] < lanes[0][l] ? p[k] : lanes[0][l];
    lanes[1][l] = p[k] > lanes[1][l] ? p[k] : lanes[1][l];
  }
  Vector3 min{kInf, kInf, kInf}, max{-kInf, -kInf, -kInf};
  for (std::size_t l = 0; l < kLanes; ++l) {
    const int d = static_cast<int>(l % 3);
    min[d] = lanes[0][l] < min[d] ? lanes[0][l] : min[d];
    max[d] = lanes[1][l] > max[d] ? lanes[1][l] : max[d];
  }
  for (int d = 0; d < 3; ++d) {
    if (min[d] == kInf && max[d] == -kInf) min[d] = max[d] = std::numeric_limits<float>::quiet_NaN();
  }
  Bounds bounds;
  bounds.SetMinMax(min, max);
  return bounds;
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(vertices_.size());
  for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    auto a = static_cast<std::size_t>(triangles_[i]);
    auto b = static_cast<std::size_t>(triangles_[i + 1]);
    auto c = static_cast<std::size_t>(triangles_[i + 2]);
    if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
    // Clockwise from the front in a left-handed frame: (b-a) x (c-a) points out of the front.
    Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    n[a] += face;
    n[b] += face;
    n[c] += face;
  }
  for (Vector3& v : n) v = v.sqrMagnitude() > 0 ? Vector3::Normalize(v) : Vector3::up();
  normals_ = std::move(n);
  ++version_;
}

namespace {
// A unit direction square to `n`, from whichever axis lies least along it.
Vector3 AnySquareTo(Vector3 n) {
  Vector3 axis = std::fabs(n.x) < 0.9f ? Vector3::right() : Vector3::up();
  return Vector3::Normalize(Vector3::Cross(axis, n));
}
}  // namespace

void Mesh::RecalculateTangents() {
  const std::size_t count = vertices_.size();
  std::vector<Vector3> along(count), across(count);
  const bool hasUV = uv_.size() == count;
  if (hasUV) {
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
      const auto a = static_cast<std::size_t>(triangles_[i]);
      const auto b = static_cast<std::size_t>(triangles_[i + 1]);
      const auto c = static_cast<std::size_t>(triangles_[i + 2]);
      if (a >= count || b >= count || c >= count) continue;
      const Vector3 e1 = vertices_[b] - vertices_[a], e2 = vertices_[c] - vertices_[a];
      const Vector2 d1 = uv_[b] - uv_[a], d2 = uv_[c] - uv_[a];
      const float det = d1.x * d2.y - d2.x * d1.y;
      if (std::fabs(det) < 1e-12f) continue;  // no texture direction on this triangle
      // Unnormalised by det's size, so larger triangles weigh more; det's sign keeps the direction.
      const float sign = det > 0 ? 1.0f : -1.0f;
      const Vector3 u = (e1 * d2.y - e2 * d1.y) * sign;
      const Vector3 v = (e2 * d1.x - e1 * d2.x) * sign;
      for (std::size_t k : {a, b, c}) {
        along[k] += u;
        across[k] += v;
      }
    }
  }
  std::vector<Vector4> t(count);
  for (std::size_t k = 0; k < count; ++k) {
    const Vector3 n = k < normals_.size() && normals_[k].sqrMagnitude() > 0 ? Vector3::Normalize(normals_[k]) : Vector3::up();
    Vector3 dir = along[k] - n * Vector3::Dot(n, along[k]);
    if (dir.sqrMagnitude() < 1e-20f) {
      dir = AnySquareTo(n);
      t[k] = {dir.x, dir.y, dir.z, 1};
      continue;
    }
    dir = Vector3::Normalize(dir);
    // The engine's frame is left-handed: cross(n, t) is the bitangent of an unmirrored texture.
    const float w = Vector3::Dot(Vector3::Cross(n, dir), across[k]) < 0 ? -1.0f : 1.0f;
    t[k] = {dir.x, dir.y, dir.z, w};
  }
  tangents_ = std::move(t);
  ++version_;
}

}  // namespace tarmac
